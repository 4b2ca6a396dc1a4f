// tq-dsp probe: every request of the catalogue asked once, the amplifier
// left as it was, and the requests an amplifier does not answer named
// within a bounded time.
#include <cjson/cJSON.h>

#include <string>

#include "cli/tests/tool_run.h"
#include "device/dsp_subcommands.h"
#include "device/packet.h"
#include "device/request_catalogue.h"

namespace cli::testing {
namespace {

class ToolProbeTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_EQ(Run({"info"}).code, 0);  // the state file exists from here on
    }
    static std::string CatalogueSize() {
        return std::to_string(device::CatalogueRequests().size());
    }
};

TEST_F(ToolProbeTest, EveryRequestIsAnsweredAsExpectedAndNothingIsSet) {
    const std::string before = FileText(Path("amp.json"));
    const ToolResult result = Run({"probe", "--out", Path("probe.txt").string()});
    ASSERT_EQ(result.code, 0) << result.err;
    const std::string report = FileText(Path("probe.txt"));
    EXPECT_NE(report.find("as expected: " + CatalogueSize() + " of " + CatalogueSize() +
                          "; no answer: 0; answered otherwise: 0\n"),
              std::string::npos)
        << report;
    // One line per request, each named as the program's log names it.
    for (const device::CatalogueRequest& request : device::CatalogueRequests()) {
        EXPECT_NE(report.find(request.name), std::string::npos) << request.name;
    }
    // The amplifier's identity without the user's name for it or its serial.
    EXPECT_NE(report.find("model:      94 (VTA3300.4-KM)\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("VTA3300-DEMO"), std::string::npos) << report;
    EXPECT_EQ(FileText(Path("amp.json")), before);
}

// An amplifier whose firmware predates two requests and answers a third
// without its values.
TEST_F(ToolProbeTest, RequestsNotAnsweredOrNotReadableAreNamedAndTheProbeEnds) {
    const auto dsp = [](uint8_t subCommand) {
        return "[" + std::to_string(device::CMD_DSP) + ", " + std::to_string(subCommand) + "]";
    };
    std::string state = FileText(Path("amp.json"));
    state.insert(state.find('{') + 1, "\"unansweredRequests\": [" + dsp(device::DSP_NOISE_GATE) +
                                          ", " + dsp(device::DSP_SPK_OHM13_21) +
                                          "], \"bareAnswers\": [" + dsp(device::DSP_TRIM_CH) +
                                          "],");
    std::ofstream(Path("amp.json"), std::ios::binary) << state;

    const ToolResult result = Run({"--json", "probe"});
    ASSERT_EQ(result.code, 0) << result.err;
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(cJSON_Parse(result.out.c_str()),
                                                         cJSON_Delete);
    const cJSON* requests = cJSON_GetObjectItemCaseSensitive(root.get(), "requests");
    ASSERT_TRUE(cJSON_IsArray(requests)) << result.out;
    std::string notAnswered;
    int asExpected = 0;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, requests) {
        if (cJSON_IsTrue(cJSON_GetObjectItemCaseSensitive(item, "asExpected"))) {
            ++asExpected;
        } else {
            notAnswered += cJSON_GetObjectItemCaseSensitive(item, "name")->valuestring;
            notAnswered += cJSON_IsFalse(cJSON_GetObjectItemCaseSensitive(item, "answered"))
                               ? " unanswered;"
                               : " otherwise;";
        }
    }
    EXPECT_EQ(notAnswered,
              "Get_Trim otherwise;Get_Noise_Gate unanswered;Get_Spk_Ohm13_21 unanswered;");
    EXPECT_EQ(asExpected, static_cast<int>(device::CatalogueRequests().size()) - 3);
}

}  // namespace
}  // namespace cli::testing
