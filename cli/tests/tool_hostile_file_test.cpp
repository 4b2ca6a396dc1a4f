// A scene profile file shared or damaged can hold any number. Restored onto
// the amplifier, what would reach a speaker is limited as a hand edit limits
// it: never cut to its field's bytes, where -256 dB of trim reads as 0 dB and
// a 65556 Hz high-pass as a 20 Hz one.
#include <cjson/cJSON.h>

#include <functional>
#include <memory>

#include "cli/tests/tool_run.h"
#include "model/profile.h"
#include "model/profile_file.h"

namespace cli::testing {
namespace {

class ToolHostileFileTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_EQ(Run({"info"}).code, 0);
        model::ProfileFile file;
        ASSERT_TRUE(file.writeSceneProfile(model::Profile(), Path("clean.spf"), false));
    }

    // The clean file with one member of output 3 changed as `change` says.
    std::string Hostile(const std::function<void(cJSON*)>& change) {
        cJSON* root = cJSON_Parse(FileText(Path("clean.spf")).c_str());
        EXPECT_NE(root, nullptr);
        cJSON* channel = cJSON_GetArrayItem(cJSON_GetObjectItem(root, "channels"), 2);
        EXPECT_NE(channel, nullptr);
        change(channel);
        char* text = cJSON_Print(root);
        const std::string path = Path("hostile.spf").string();
        std::ofstream(path, std::ios::binary) << text;
        cJSON_free(text);
        cJSON_Delete(root);
        return path;
    }

    // A copy: the amplifier read back from the file goes at the end of the call.
    virtual_device::ChannelState Output3() { return Amplifier().protocol->State(0).channels[2]; }
};

void Set(cJSON* object, const char* key, double value) {
    cJSON_ReplaceItemInObjectCaseSensitive(object, key, cJSON_CreateNumber(value));
}

TEST_F(ToolHostileFileTest, EveryMemberThatWouldWrapIsLimitedAsAHandEditIs) {
    const auto restore = [&](const std::function<void(cJSON*)>& change) {
        const ToolResult result = Run({"--quiet", "restore", Hostile(change)});
        ASSERT_EQ(result.code, 0) << result.err;
    };
    restore([](cJSON* ch) { Set(ch, "gain", -256); });
    EXPECT_EQ(Output3().trimAttenuation, 60) << "the quietest trim, not 0 dB";

    restore([](cJSON* ch) {
        cJSON* hp = cJSON_GetObjectItem(cJSON_GetObjectItem(ch, "crossover"), "hp");
        Set(hp, "fs", 65556);
        Set(hp, "slope", 260);
        Set(hp, "bypass", 0);
    });
    EXPECT_EQ(Output3().highPass.frequency, 20000) << "the top, not 20 Hz";
    EXPECT_EQ(Output3().highPass.slope, 8) << "the steepest, not off";

    restore([](cJSON* ch) { Set(ch, "mute", 256); });
    EXPECT_EQ(Output3().mute, 1) << "muted as the program shows it";

    restore([](cJSON* ch) {
        Set(ch, "delay", 256.5);
        Set(ch, "phase", 256);
    });
    EXPECT_EQ(Output3().delayMs, 15) << "the longest delay, not 0.5 ms";
    EXPECT_EQ(Output3().delayThousandths, 0);
    EXPECT_EQ(Output3().phase, 1);

    restore([](cJSON* ch) {
        cJSON* band = cJSON_GetArrayItem(cJSON_GetObjectItem(ch, "eqArray"), 0);
        Set(band, "eqGain", 300);
        Set(band, "freq", 70000);
    });
    EXPECT_EQ(Output3().eq[0].frequency, 20000);
    EXPECT_EQ((Output3().eq[0].gainByte & 0x1F) * 10 + Output3().eq[0].gainTenths, 300)
        << "+12 dB, the highest band gain";
}

TEST_F(ToolHostileFileTest, MoreBandsThanTheModelHasIsRefusedWithNothingSent) {
    const std::string path = Hostile([](cJSON* ch) {
        Set(ch, "eqSize", 31);
        cJSON* bands = cJSON_GetObjectItem(ch, "eqArray");
        while (cJSON_GetArraySize(bands) < 31) {
            cJSON_AddItemToArray(bands, cJSON_Duplicate(cJSON_GetArrayItem(bands, 0), true));
        }
    });
    const std::string before = FileText(Path("amp.json"));
    const ToolResult result = Run({"restore", path});
    EXPECT_NE(result.code, 0);
    EXPECT_EQ(FileText(Path("amp.json")), before);
}

}  // namespace
}  // namespace cli::testing
