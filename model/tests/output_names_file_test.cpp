// The outputs' names in the profile files: one member the program adds at
// the end, which the reader of the tune passes over, and which never
// changes a byte of what the file held before; a names member that is
// broken costs the names, never the tune.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "model/output_name.h"
#include "model/output_names_json.h"
#include "model/profile_file.h"
#include "model/profile_json.h"
#include "profile_samples.h"
#include "testkit/temp_dir.h"

namespace {

using model::Profile;
using model_test::FileScope;

// 25 letters and spaces: one more than a name keeps.
const std::string kCyrillic25 = "Дверной НЧ левый передний";
const std::vector<std::string> kNames = {"Door woofer L", "", kCyrillic25, "左门高音"};

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Profile Sample() {
    Profile p;
    model_test::fillNonDefault(p, 3, FileScope::SceneProfile);
    return p;
}

TEST(OutputNamesFileTest, TheTunesReaderPassesOverTheNamesAndTheBytesBeforeThemStay) {
    const Profile tuned = Sample();
    const std::string plain = model::sceneProfileText(tuned);
    const std::string named = model::WithOutputNames(plain, kNames);
    ASSERT_NE(named, plain);

    // The reader of the tune, as it was before names existed, reads the same tune.
    Profile read;
    ASSERT_EQ(model::parseSceneProfile(named, read), model::ProfileParseResult::Ok);
    EXPECT_EQ(read, tuned);

    // Taking the member out again leaves every byte the file had.
    const std::string member = std::string(",\"") + model::kOutputNamesMember + "\":";
    const size_t at = named.find(member);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(named.substr(0, at) + "}", plain);

    // A writer with no names writes the file of old, byte for byte.
    testkit::TempDir dir;
    model::ProfileFile files;
    ASSERT_TRUE(files.writeSceneProfile(tuned, dir.path() / "plain.spf", false));
    EXPECT_EQ(ReadBytes(dir.path() / "plain.spf"), plain);
    files.setOutputNames(kNames);
    ASSERT_TRUE(files.writeSceneProfile(tuned, dir.path() / "named.spf", false));
    EXPECT_EQ(ReadBytes(dir.path() / "named.spf"), named);

    // Read back: the tune and the names, the long Cyrillic one cut to 24 letters.
    model::ProfileFile reader;
    Profile back;
    ASSERT_TRUE(reader.readSceneProfile(dir.path() / "named.spf", back, false));
    EXPECT_EQ(back, tuned);
    ASSERT_TRUE(reader.outputNamesRead().has_value());
    const std::vector<std::string>& names = *reader.outputNamesRead();
    EXPECT_EQ(names[0], "Door woofer L");
    EXPECT_EQ(names[1], "");
    EXPECT_EQ(names[2], "Дверной НЧ левый передни");
    EXPECT_EQ(names[3], "左门高音");
    EXPECT_EQ(names[4], "");
}

TEST(OutputNamesFileTest, ABrokenNamesMemberCostsTheNamesNotTheTune) {
    const Profile tuned = Sample();
    const std::string plain = model::sceneProfileText(tuned);
    const std::string longName(500, 'x');
    auto fileWith = [&](const std::string& value) {
        return plain.substr(0, plain.size() - 1) + ",\"" + model::kOutputNamesMember +
               "\":" + value + "}";
    };
    struct Case {
        std::string value;
        bool namesKept;
        std::vector<std::string> firstNames;
    };
    const std::vector<Case> cases = {
        {"\"Door woofer L\"", false, {}},
        {"{\"0\":\"Door\"}", false, {}},
        {"[12, null, true, \"  Sub \\n left  \"]", true, {"", "", "", "Sub   left"}},
        {"[\"" + longName + "\"]", true, {std::string(24, 'x'), ""}},
    };
    for (const Case& c : cases) {
        model::ProfileFile reader;
        Profile read;
        ASSERT_TRUE(reader.readSceneProfileText(fileWith(c.value), read, false)) << c.value;
        EXPECT_EQ(read, tuned) << c.value;
        ASSERT_EQ(reader.outputNamesRead().has_value(), c.namesKept) << c.value;
        for (size_t k = 0; k < c.firstNames.size(); ++k) {
            EXPECT_EQ((*reader.outputNamesRead())[k], c.firstNames[k]) << c.value;
        }
    }
}

// A name is counted in characters after trimming: 24 fit, 25 do not, blanks
// around it count for nothing, and every lead byte of a character (the
// full-width forms start with 0xEF) reads as one.
TEST(OutputNameTest, ANameIsMeasuredInCharactersAfterTrimming) {
    const std::string letters24(24, 'x');
    EXPECT_FALSE(model::OutputNameTooLong(letters24));
    EXPECT_TRUE(model::OutputNameTooLong(letters24 + "y"));
    EXPECT_FALSE(model::OutputNameTooLong("   " + letters24 + "  "));
    EXPECT_EQ(model::OutputNameOf("   " + letters24 + "yz"), letters24);
    const std::string fullWidth = "ＬＦ左";  // U+FF2C U+FF26, then a CJK letter
    EXPECT_EQ(model::Utf8CharCount(fullWidth), 3u);
    EXPECT_EQ(model::OutputNameOf(fullWidth), fullWidth);
}

// A file that is an empty object still takes the names as valid JSON.
TEST(OutputNamesFileTest, NamesWrittenIntoAnEmptyObjectReadBack) {
    for (const std::string empty : {"{}", "{ \n}"}) {
        const std::string named = model::WithOutputNames(empty, kNames);
        const auto names = model::OutputNamesIn(named, kNames.size());
        ASSERT_TRUE(names.has_value()) << named;
        EXPECT_EQ((*names)[0], "Door woofer L");
    }
}

}  // namespace
