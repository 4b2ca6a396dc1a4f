// File names held as UTF-8: a tune named in Cyrillic or Chinese is written,
// found in its folder and read back under the name the user gave it; the
// ids of a HID interface as Windows names it in its device broadcast.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/exclusive_file.h"
#include "platform/file_names.h"
#include "platform/hid_interface_name.h"
#include "testkit/temp_dir.h"

namespace {

TEST(FileNamesTest, ANameInCyrillicAndChineseIsWrittenListedAndReadBack) {
    const testkit::TempDir folder;
    const std::string name = "Настройка 调音 \u00e9.spf";
    const std::string full = platform::Utf8FromPath(folder.path()) + "/" + name;
    const std::vector<uint8_t> bytes = {'t', 'u', 'n', 'e'};
    ASSERT_TRUE(platform::ReplaceFile(platform::PathFromUtf8(full), bytes));

    std::vector<std::string> listed;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        listed.push_back(platform::Utf8FromPath(entry.path().filename()));
    }
    EXPECT_EQ(listed, std::vector<std::string>{name});
    EXPECT_EQ(platform::FileNameOf(full), name);
    const platform::FileBytes read =
        platform::ReadWholeFile(platform::PathFromUtf8(full), 100, platform::Links::kDoNotFollow);
    EXPECT_EQ(read.status, platform::ReadStatus::kRead);
    EXPECT_EQ(read.bytes, bytes);
}

TEST(HidInterfaceNameTest, TheIdsAndTheNameAsHidapiSpellsIt) {
    const platform::HidInterfaceName amplifier = platform::ReadHidInterfaceName(
        "\\\\?\\HID#VID_0483&PID_5750#7&1A2B3C&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}");
    EXPECT_TRUE(amplifier.hasIds);
    EXPECT_EQ(amplifier.vendorId, 0x0483);
    EXPECT_EQ(amplifier.productId, 0x5750);
    EXPECT_EQ(
        amplifier.path,
        "\\\\?\\hid#vid_0483&pid_5750#7&1a2b3c&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}");

    EXPECT_FALSE(platform::ReadHidInterfaceName("\\\\?\\HID#VID_04G3&PID_5750#1").hasIds);
    EXPECT_FALSE(platform::ReadHidInterfaceName("\\\\?\\HID#VID_0483#1").hasIds);
}

}  // namespace
