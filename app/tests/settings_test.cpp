// The settings file: where it lives, what its keys default to, and that a
// write never leaves a half-written file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/settings.h"
#include "testkit/environment.h"
#include "testkit/temp_dir.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    testkit::TempWorkingDir mDir;
    // XDG_CONFIG_HOME points into the temporary directory, so the settings file is made under
    // mDir/config rather than in the user's own configuration.
    testkit::ScopedEnv mXdg{"XDG_CONFIG_HOME", (mDir.path() / "config").string()};
};

TEST_F(SettingsTest, LivesInTheApplicationConfigFolder) {
    // The path is the configuration folder, then a tq-dsp-audio subfolder, then maravo.ini;
    // working out the path also creates the subfolder.
    EXPECT_EQ(app::SettingsFilePath(),
              (mDir.path() / "config" / "tq-dsp-audio" / "maravo.ini").string());
    EXPECT_TRUE(std::filesystem::is_directory(mDir.path() / "config/tq-dsp-audio"));
}

TEST_F(SettingsTest, UnresolvableFolderFallsBackToTheCurrentDirectory) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows always names its application-data folder";
#endif
    // With neither XDG_CONFIG_HOME nor HOME set, AppConfigFolder yields an empty string and
    // SettingsFilePath falls back to the current directory.
    testkit::ScopedEnv noXdg("XDG_CONFIG_HOME", std::nullopt);
    testkit::ScopedEnv noHome("HOME", std::nullopt);
    EXPECT_EQ(app::SettingsFilePath(), (std::filesystem::current_path() / "maravo.ini").string());
}

// A configuration folder that cannot be created counts as unresolvable.
TEST_F(SettingsTest, AFolderThatCannotBeMadeFallsBackToTheCurrentDirectory) {
    // A plain file named blocker makes the configuration folder impossible to create, which leads
    // to the same fallback.
    std::ofstream(mDir.path() / "blocker") << "x";
    testkit::ScopedEnv blocked("XDG_CONFIG_HOME", (mDir.path() / "blocker").string());
    EXPECT_EQ(app::SettingsFilePath(), (std::filesystem::current_path() / "maravo.ini").string());
}

TEST_F(SettingsTest, LanguageDefaultsToEnglishAndReadsTheStoredValue) {
    // The default 0 comes from mENABLE_DEFAULT_ENG. Reading back 1 and 2 shows that
    // mFORCE_LANGUAGE_ENG is off for this model, since it would make every read return 0; stored
    // values come back with no range check.
    EXPECT_EQ(app::ReadLanguageSetting(), 0);
    ASSERT_TRUE(app::WriteSetting("config", "lan", "1"));
    EXPECT_EQ(app::ReadLanguageSetting(), 1);
    ASSERT_TRUE(app::WriteSetting("config", "lan", "2"));
    EXPECT_EQ(app::ReadLanguageSetting(), 2);
}

TEST_F(SettingsTest, KeysOfSeveralSectionsLiveSideBySide) {
    ASSERT_TRUE(app::WriteSetting("config", "mem_addr", "4660"));
    ASSERT_TRUE(app::WriteSetting("DeviceNickNames", "dev_0000abcd", "Blue van"));
    ASSERT_TRUE(app::WriteSetting("DeviceMappings", "dev_0000abcd", "VTA3300-0001|Blue van"));
    ASSERT_TRUE(app::WriteSetting("config", "mem_data", "-5"));
    // Writing dev_0000abcd in DeviceNickNames again replaces its value; the same key under
    // DeviceMappings is kept separate.
    ASSERT_TRUE(app::WriteSetting("DeviceNickNames", "dev_0000abcd", "Red van"));

    EXPECT_EQ(app::ReadSettingInt("config", "mem_addr", 0), 4660);
    EXPECT_EQ(app::ReadSettingInt("config", "mem_data", 0), -5);
    EXPECT_EQ(app::ReadSettingString("DeviceNickNames", "dev_0000abcd", ""), "Red van");
    EXPECT_EQ(app::ReadSettingString("DeviceMappings", "dev_0000abcd", ""),
              "VTA3300-0001|Blue van");
    // A missing key returns the fallback, for integers and strings alike.
    EXPECT_EQ(app::ReadSettingInt("config", "factoryEQ", 0), 0);
    EXPECT_EQ(app::ReadSettingString("DeviceNickNames", "dev_ffffffff", "fallback"), "fallback");

    // The file stays plain "key=value" text under "[section]" headings.
    std::ifstream in(app::SettingsFilePath());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Sections appear in the order they were first written, with no blank lines between them, and
    // a key written again keeps its place; mem_data still lands under [config].
    EXPECT_EQ(text,
              "[config]\nmem_addr=4660\nmem_data=-5\n[DeviceNickNames]\ndev_0000abcd=Red van\n"
              "[DeviceMappings]\ndev_0000abcd=VTA3300-0001|Blue van\n");
}

TEST_F(SettingsTest, NicknamesAreReadIntoSixtyFourCharacters) {
    ASSERT_TRUE(app::WriteSetting("DeviceNickNames", "dev_1", std::string(100, 'n')));
    // Reading caps the value at 64 characters, which leaves 63 of the 100 written.
    EXPECT_EQ(app::ReadSettingString("DeviceNickNames", "dev_1", ""), std::string(63, 'n'));
}

TEST_F(SettingsTest, AnUnwritableFileFailsQuietlyAndKeepsTheOldContents) {
    // Skipped where a file size limit cannot be set.
    TQ_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    ASSERT_TRUE(app::WriteSetting("config", "lan", "1"));
    // The disk is full: not one byte more can be written.
    testkit::FileSizeLimit full(0);
    EXPECT_FALSE(app::WriteSetting("config", "lan", "2"));
    EXPECT_EQ(app::ReadLanguageSetting(), 1);
}

TEST_F(SettingsTest, MarkerFilesAreFoundInTheCurrentDirectoryOnly) {
    // Markers are looked up only in the current directory, here the temporary one, and creating
    // one marker file does not make another appear.
    EXPECT_FALSE(app::MarkerFileExists(app::kDebugMarker));
    std::ofstream(app::kDebugMarker) << "";
    EXPECT_TRUE(app::MarkerFileExists(app::kDebugMarker));
    EXPECT_FALSE(app::MarkerFileExists(app::kNoForceUpdateMarker));
}

// A link planted at the settings file's old temporary name is not written
// through, and a setting keeps the file's permissions.
TEST_F(SettingsTest, APlantedLinkBesideTheFileIsNotFollowed) {
    ASSERT_TRUE(app::WriteSetting("config", "lan", "1"));
    const std::string settings = app::SettingsFilePath();
    // The file is narrowed to owner read and write so that the last check can see whether a
    // rewrite keeps that mode.
    std::filesystem::permissions(
        settings, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::ofstream("victim") << "keep\n";
    // A link at the settings path plus '.tmp' points at victim; the write must still succeed,
    // leave victim's line alone and keep the owner-only mode.
    TQ_PLANT_LINK_OR_SKIP(std::filesystem::absolute("victim"), settings + ".tmp");
    ASSERT_TRUE(app::WriteSetting("config", "lan", "2"));
    EXPECT_EQ(app::ReadSettingString("config", "lan", ""), "2");
    std::ifstream victim("victim");
    std::string kept;
    std::getline(victim, kept);
    EXPECT_EQ(kept, "keep");
    EXPECT_EQ(std::filesystem::status(settings).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
