// UTF-16 to UTF-8: the one decoder of wide texts (scene names, the report's
// names, hidapi's strings) pairs surrogates only when both halves are there.
#include <gtest/gtest.h>

#include <string>

#include "platform/text_util.h"

namespace platform {
namespace {

TEST(Utf16ToUtf8, APairIsOneCodePointAndAnUnpairedHalfIsAReplacement) {
    const struct {
        std::u16string text;
        std::string utf8;
    } cases[] = {
        {u"Abend", "Abend"},
        {u"\u00dcbung \u665a",
         "\xC3\x9C"
         "bung \xE6\x99\x9A"},
        {u"\U0001F3B5", "\xF0\x9F\x8E\xB5"},  // a high and a low surrogate
        // A high surrogate before a letter keeps the letter.
        {std::u16string{0xD83C, u'A'},
         "\xEF\xBF\xBD"
         "A"},
        {std::u16string{u'A', 0xD83C}, "A\xEF\xBF\xBD"},
        {std::u16string{0xDF75, u'B'},
         "\xEF\xBF\xBD"
         "B"},
        {std::u16string{0xD83C, 0xD83C, 0xDFB5}, "\xEF\xBF\xBD\xF0\x9F\x8E\xB5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(c.text), c.utf8) << c.utf8;
    }
}

}  // namespace
}  // namespace platform
