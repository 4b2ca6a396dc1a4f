/*
 * Exercises the toolkit's text parsers through their public functions. It covers the XML reader
 * with its entity decoding and refusals, and the layout helpers for rectangles, colours,
 * style-sheet scaling, image variant names and display DPI. It also covers the resource index that
 * maps identifiers to paths, and the language tables of TextResources. Each test builds its input
 * inline and checks the returned value. A refused input is expected to give a result that tests
 * false, not to throw.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit/layout_spec.h"
#include "toolkit/resource_index.h"
#include "toolkit/text_resources.h"
#include "toolkit/xml_document.h"

namespace toolkit {
namespace {

TEST(XmlDocument, ReadsElementsAttributesAndEntities) {
    // The input starts with a byte-order mark, a declaration and a comment, all to be skipped
    // before the root; the root mixes an element, text, a CDATA section and a nested container.
    auto root = ParseXml(
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- skin -->\n"
        "<Window size='10,20' text=\"a &amp; b &lt;&#x4E2D;&#65;\"><Label "
        "name=\"x\"/>text<![CDATA[<no>]]>"
        "<Container><Button name=\"y\"></Button></Container></Window>");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "Window");
    // The expected literal is split in two because a \x escape takes every following hex digit,
    // and A would be read as one.
    EXPECT_EQ(root->AttributeOr("text", ""),
              "a & b <\xE4\xB8\xAD"
              "A");
    // Only elements count as children: Label and Container give 2, so the text and CDATA sections
    // add none.
    ASSERT_EQ(root->children.size(), 2u);
    // children[1] is the Container, and its first child is the Button named y.
    EXPECT_EQ(root->children[1].children[0].AttributeOr("name", ""), "y");
}

// Character references become UTF-8 of every length: one byte (U+0041),
// two (U+00E9), three (U+4E2D, U+20AC) and four (U+1F600), written in
// decimal and in hex, and each length at its upper edge.
TEST(XmlDocument, CharacterReferencesBecomeUtf8OfEachLength) {
    const std::pair<const char*, const char*> references[] = {
        {"&#65;", "A"},
        {"&#x41;", "A"},
        {"&#x7F;", "\x7F"},
        {"&#233;", "\xC3\xA9"},
        {"&#xE9;", "\xC3\xA9"},
        {"&#xe9;", "\xC3\xA9"},
        {"&#x80;", "\xC2\x80"},
        {"&#x7FF;", "\xDF\xBF"},
        {"&#20013;", "\xE4\xB8\xAD"},
        {"&#x4E2D;", "\xE4\xB8\xAD"},
        {"&#x20AC;", "\xE2\x82\xAC"},
        {"&#x800;", "\xE0\xA0\x80"},
        {"&#xFFFF;", "\xEF\xBF\xBF"},
        {"&#128512;", "\xF0\x9F\x98\x80"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#x10000;", "\xF0\x90\x80\x80"},
        {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [reference, utf8] : references) {
        // Each reference goes into a bracketed attribute, so stray bytes around it would show, and
        // into element text; only the attribute value is compared.
        auto root = ParseXml(std::string("<a x='[") + reference + "]'>" + reference + "</a>");
        ASSERT_TRUE(root) << reference;
        EXPECT_EQ(root->AttributeOr("x", ""), std::string("[") + utf8 + "]") << reference;
    }
    // Beyond the last code point, and digits the base does not have.
    for (const char* bad : {"<a x='&#x110000;'/>", "<a x='&#1114112;'/>", "<a x='&#xG1;'/>",
                            "<a x='&#1A;'/>", "<a x='&#x;'/>", "<a x='&#;'/>"}) {
        // Hex 110000 and decimal 1114112 are the same value, one past U+10FFFF; G in hex, A in
        // decimal and an empty digit list are each refused.
        EXPECT_FALSE(ParseXml(bad)) << bad;
    }
}

TEST(XmlDocument, RefusesMalformedDocuments) {
    // In order: empty input, an unclosed element, a mismatched end tag, an unquoted value, a
    // duplicate attribute, an unknown entity, a NUL reference, a surrogate, two roots, a raw < in
    // a value, an unterminated comment, attributes with no space between them, and bare text.
    for (const char* bad : {"", "<a>", "<a></b>", "<a x=1/>", "<a x='1' x='2'/>",
                            "<a x='&bogus;'/>", "<a x='&#0;'/>", "<a x='&#xD800;'/>", "<a/><b/>",
                            "<a x='<'/>", "<a><!-- </a>", "<a x='1'y='2'/>", "text"}) {
        EXPECT_FALSE(ParseXml(bad)) << bad;
    }
    // The nesting is balanced, so only its depth, one beyond kMaxXmlDepth, can make it fail.
    std::string deep;
    for (int i = 0; i < kMaxXmlDepth + 1; ++i)
        deep += "<a>";
    for (int i = 0; i < kMaxXmlDepth + 1; ++i)
        deep += "</a>";
    EXPECT_FALSE(ParseXml(deep));
}

TEST(LayoutSpec, ParsesGeometryColoursAndChecksLayouts) {
    // Spaces around numbers are accepted and x or y may be negative, but a negative width or
    // height or a value beyond int is refused.
    auto rect = ParseRect(" 1, -2,30 ,40");
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->y, -2);
    EXPECT_EQ(rect->height, 40);
    EXPECT_FALSE(ParseRect("1,2,3"));
    EXPECT_FALSE(ParseRect("1,2,-3,4"));
    EXPECT_FALSE(ParseRect("1,2,3,-4"));
    EXPECT_FALSE(ParseSize("10,-1"));
    EXPECT_FALSE(ParseSize("-1,10"));
    EXPECT_FALSE(ParseRect("1,2,3,99999999999"));
    EXPECT_EQ(ParseColor("#FF102030"), 0xFF102030u);
    // Six hex digits get an opaque alpha of FF in front.
    EXPECT_EQ(ParseColor("#102030"), 0xFF102030u);
    EXPECT_EQ(ParseColor("0x80FFFFFF"), 0x80FFFFFFu);
    EXPECT_FALSE(ParseColor("#12345"));
    EXPECT_FALSE(ParseColor("red"));
    // A layout is checked beyond XML: a pos with three numbers or a root other than Window is
    // refused.
    EXPECT_TRUE(
        ParseLayout("<Window size='10,10'><Label pos='0,0,5,5' textcolor='#FFFFFFFF'/></Window>"));
    EXPECT_FALSE(ParseLayout("<Window><Label pos='0,0,5'/></Window>"));
    EXPECT_FALSE(ParseLayout("<Dialog/>"));
}

// Menus, check boxes and file dialogs take their look from the style sheet:
// its pixel lengths follow the display scale, colours and names do not.
TEST(LayoutSpec, StyleSheetLengthsFollowTheDisplayScale) {
    const std::string sheet =
        "QMenu::item { padding: 5px 24px; color: #D9DEE6; }\n"
        "QCheckBox::indicator { width: 14px; border: 1px solid #4A5566; }\nh2px { margin: 0.5px; }";
    // At 100 the sheet is unchanged; at 200 each whole px length doubles, while colours, the
    // fractional 0.5px and the px inside the selector h2px stay.
    EXPECT_EQ(ScaleStyleSheet(sheet, 100), sheet);
    EXPECT_EQ(ScaleStyleSheet(sheet, 200),
              "QMenu::item { padding: 10px 48px; color: #D9DEE6; }\n"
              "QCheckBox::indicator { width: 28px; border: 2px solid #4A5566; }\nh2px { margin: "
              "0.5px; }");
    // Halves round upward: 3px at 50 is 1.5, giving 2, and 1px gives 0.5, giving 1.
    EXPECT_EQ(ScaleStyleSheet("a { border: 1px; width: 3px; }", 50),
              "a { border: 1px; width: 2px; }");
    // 14 at 125 percent is 17.5, giving 18.
    EXPECT_EQ(ScaleStyleSheet("a { width: 14px; }", 125), "a { width: 18px; }");
}

TEST(LayoutSpec, ImageVariantsAndDisplayScale) {
    // The @scale mark goes before the extension, none is added at 100, and a dot in a directory
    // name is not an extension.
    EXPECT_EQ(ImageVariantName("btn_hot.png", 125), "btn_hot@125.png");
    EXPECT_EQ(ImageVariantName("common/btn.png", 100), "common/btn.png");
    EXPECT_EQ(ImageVariantName("dir.v2/file", 150), "dir.v2/file@150");
    // The mark goes before the last dot of the file's own name.
    EXPECT_EQ(ImageVariantName("eq.bg.png", 125), "eq.bg@125.png");
    EXPECT_EQ(ImageVariantName("dir.v2/file.png", 200), "dir.v2/file@200.png");
    // The screen is divided by the base size per side, the smaller ratio decides, and it snaps
    // down to a step: 1920 x 1080 over 1280 x 720 is 1.5, giving 96 x 1.5 = 144.
    EXPECT_EQ(DpiForScreens({{0, 0, 1920, 1080}}, 1280, 720), 144);
    EXPECT_EQ(DpiForScreens({{0, 0, 1366, 768}}, 1280, 720), 96);
    EXPECT_EQ(DpiForScreens({{0, 0, 1024, 768}}, 1280, 720), 77);
    // 800 x 600 is 0.625 of the base, below 0.8, so it takes the lowest step, 64.
    EXPECT_EQ(DpiForScreens({{0, 0, 800, 600}}, 1280, 720), 64);
    // A second monitor replaces the primary only when strictly wider.
    EXPECT_EQ(DpiForScreens({{0, 0, 1366, 768}, {1366, 0, 3840, 2160}}, 1280, 720), 288);
    EXPECT_EQ(DpiForScreens({{0, 0, 1920, 1080}, {1920, 0, 1920, 2160}}, 1280, 720), 144);
    // An equally wide but lower second monitor would give 77 dpi; the primary stays.
    EXPECT_EQ(DpiForScreens({{0, 0, 1920, 1080}, {1920, 0, 1920, 600}}, 1280, 720), 144);
    // 600 / 720 is about 0.83, giving 77; the equally wide second screen does not replace this
    // primary.
    EXPECT_EQ(DpiForScreens({{0, 0, 1920, 600}, {1920, 0, 1920, 1080}}, 1280, 720), 77);
    // The widest of several wins wherever it stands.
    EXPECT_EQ(
        DpiForScreens({{0, 0, 1280, 720}, {1280, 0, 2560, 1440}, {3840, 0, 1920, 1080}}, 1280, 720),
        192);
    // Each boundary of the factor: 0.8, 1, 1.25, 1.5, 2 and 3 times 1280 x 720.
    EXPECT_EQ(DpiForScreens({{0, 0, 1023, 576}}, 1280, 720), 64);
    // One pixel short of 720 high drops below factor 1 to 77.
    EXPECT_EQ(DpiForScreens({{0, 0, 1280, 719}}, 1280, 720), 77);
    EXPECT_EQ(DpiForScreens({{0, 0, 1280, 720}}, 1280, 720), 96);
    EXPECT_EQ(DpiForScreens({{0, 0, 1600, 900}}, 1280, 720), 120);
    EXPECT_EQ(DpiForScreens({{0, 0, 2560, 1439}}, 1280, 720), 144);
    EXPECT_EQ(DpiForScreens({{0, 0, 2560, 1440}}, 1280, 720), 192);
    EXPECT_EQ(DpiForScreens({{0, 0, 3840, 2160}}, 1280, 720), 288);
    // The narrower side decides: wide but low is small.
    EXPECT_EQ(DpiForScreens({{0, 0, 3840, 720}}, 1280, 720), 96);
    EXPECT_EQ(ScaleForDpi(96), 100);
    EXPECT_EQ(ScaleForDpi(120), 125);
    EXPECT_EQ(ScaleForDpi(144), 150);
    EXPECT_EQ(ScaleForDpi(192), 200);
    EXPECT_EQ(ScaleForDpi(288), 300);
    EXPECT_EQ(ScaleForDpi(77), 80);
    // Scale is dpi x 100 / 96, truncated: 64 gives 66.67, which becomes 66, and 77 gives 80.2,
    // which becomes 80.
    EXPECT_EQ(ScaleForDpi(64), 66);
    // 25 x 125 / 100 is 31.25, truncated to 31.
    EXPECT_EQ(Scaled(25, 125), 31);
}

TEST(ResourceIndex, MapsIdentifiersToPathsWithEitherSeparator) {
    ResourceIndex index;
    // A backslash path comes back with slashes, and only the Xml and Image entries are indexed;
    // Other is ignored.
    ASSERT_TRUE(index.Parse(
        "<Res><Xml id='XML_MAIN' path='xml\\main.xml'/><Image id='LOGO' path='logo.png'/>"
        "<Other id='X' path='y'/></Res>"));
    EXPECT_EQ(index.Resolve("XML_MAIN"), "xml/main.xml");
    EXPECT_EQ(index.Resolve("LOGO"), "logo.png");
    EXPECT_FALSE(index.Resolve("X"));
    // A failed Parse also drops what the index held before.
    EXPECT_FALSE(index.Parse("<broken"));
    EXPECT_FALSE(index.Resolve("XML_MAIN"));
}

// Each TEST_F gets a fresh TextResources.
class TextResourcesTest : public ::testing::Test {
protected:
    TextResources texts;
};

TEST_F(TextResourcesTest, TranslationRule) {
    ASSERT_TRUE(
        texts.RegisterLanguage("<Language><Text id='${tips}' value='Note'/>"
                               "<Text id='${two}' value='one{\\n}two'/><Skip id='${x}' value='no'/>"
                               "<Text id='${tips}' value='Notice'/></Language>",
                               "en"));
    EXPECT_EQ(texts.Translate(""), "");
    EXPECT_EQ(texts.Translate("${tips}"), "Notice");  // the later entry wins
    // A {\n} escape in a value becomes a newline; plain text without a key keeps it as written.
    EXPECT_EQ(texts.Translate("${two}"), "one\ntwo");
    EXPECT_EQ(texts.Translate("${missing}"), "${missing}");
    EXPECT_EQ(texts.Translate("${x}"), "${x}");
    EXPECT_EQ(texts.Translate("plain {\\n} text"), "plain {\\n} text");
    // Only "${" opens a key: a bare dollar is plain text.
    EXPECT_EQ(texts.Translate("$tips"), "$tips");
    EXPECT_EQ(texts.Translate("$tips{\\n}"), "$tips{\\n}");
    // Inside a key that is not found, the escape is still turned into a newline.
    EXPECT_EQ(texts.Translate("${missing{\\n}}"), "${missing\n}");
    // The query is consulted for keys the tables lack; nullopt leaves the key as written.
    texts.SetTextQuery([](const std::string& key) -> std::optional<std::string> {
        if (key == "${asked}")
            return std::string("supplied");
        return std::nullopt;
    });
    EXPECT_EQ(texts.Translate("${asked}"), "supplied");
    EXPECT_EQ(texts.Translate("${other}"), "${other}");
}

TEST_F(TextResourcesTest, RegistrationAndChoice) {
    EXPECT_TRUE(texts.RegisterLanguage("<L><Text id='${k}' value='en'/></L>", "en"));
    EXPECT_TRUE(texts.RegisterLanguage("<L><Text id='${k}' value='cn'/></L>", "cn_zh"));
    EXPECT_FALSE(texts.RegisterLanguage("<L>", "broken"));
    // The last language registered successfully becomes current; the broken one changes nothing.
    EXPECT_EQ(texts.CurrentLanguage(), "cn_zh");
    EXPECT_TRUE(texts.RegisterLanguage("<L><Text id='${k}' value='ru'/></L>", "ru"));
    // An unknown language is refused and the current one stays.
    EXPECT_FALSE(texts.SetLanguage("de"));
    EXPECT_EQ(texts.CurrentLanguage(), "ru");
    // Language names match without regard to case.
    EXPECT_TRUE(texts.SetLanguage("EN"));
    EXPECT_EQ(texts.Translate("${k}"), "en");
    EXPECT_TRUE(texts.RegisterLanguage("<L><Text id='${k}' value='en2'/></L>", "en"));
    // After four successful registrations, this fifth one is expected to fail.
    EXPECT_FALSE(texts.RegisterLanguage("<L/>", "fifth"));
    EXPECT_TRUE(texts.SetLanguage("en"));
    // Both en tables are kept, and the one registered later is chosen.
    EXPECT_EQ(texts.Translate("${k}"), "en2");  // the last registered match wins
}

}  // namespace
}  // namespace toolkit
