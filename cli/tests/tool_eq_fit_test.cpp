// eq fit: a measurement file of one output fitted to a target, printed and
// sent only when asked; bad files and options refused with nothing sent.
#include <cjson/cJSON.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "cli/tests/tool_run.h"
#include "model/profile.h"
#include "model/profile_json.h"

namespace cli::testing {
namespace {

// A woofer as a room-measurement program exports it: comment lines, then
// frequency, level and phase apart by tabs, 48 points per octave, with a
// 9 dB hump at 120 Hz, a 7 dB dip around 900 Hz and a treble that falls.
std::string measuredWoofer() {
    std::string text =
        "* Measurement data measured by a room-measurement program\n* "
        "Freq(Hz)\tSPL(dB)\tPhase(degrees)\n";
    for (double f = 15.0; f < 22000.0; f *= std::pow(2.0, 1.0 / 48.0)) {
        const double hump = 9.0 * std::exp(-std::pow(std::log2(f / 120.0) / 0.4, 2.0));
        const double dip = -7.0 * std::exp(-std::pow(std::log2(f / 900.0) / 0.6, 2.0));
        const double fall = -6.0 / (1.0 + std::pow(4000.0 / f, 2.0));
        text += std::to_string(f) + "\t" + std::to_string(86.0 + hump + dip + fall) + "\t-45.0\n";
    }
    return text;
}

class ToolEqFitTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_EQ(Run({"info"}).code, 0);
        std::ofstream(Path("woofer.txt")) << measuredWoofer();
    }

    std::unique_ptr<model::Profile> Dumped() {
        const ToolResult result = Run({"dump"});
        auto profile = std::make_unique<model::Profile>();
        EXPECT_EQ(model::parseSceneProfile(result.out, *profile), model::ProfileParseResult::Ok);
        return profile;
    }
};

TEST_F(ToolEqFitTest, TheFitIsPrintedAndSentOnlyWithApply) {
    const std::string before = FileText(Path("amp.json"));
    ToolResult result = Run({"--json", "eq", "fit", "3", Path("woofer.txt").string()});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(FileText(Path("amp.json")), before);  // nothing sent
    cJSON* json = cJSON_Parse(result.out.c_str());
    ASSERT_NE(json, nullptr) << result.out;
    const double rmsBefore = cJSON_GetObjectItem(json, "rms_before_db")->valuedouble;
    EXPECT_GT(rmsBefore, 3.0);
    EXPECT_LT(cJSON_GetObjectItem(json, "rms_after_db")->valuedouble, 1.0);
    EXPECT_EQ(cJSON_GetObjectItem(json, "from")->valuedouble, 40.0);
    EXPECT_EQ(cJSON_GetObjectItem(json, "to")->valuedouble, 16000.0);
    const cJSON* bands = cJSON_GetObjectItem(json, "bands");
    const std::unique_ptr<model::Profile> held = Dumped();
    ASSERT_EQ(cJSON_GetArraySize(bands), held->bandCount(2));

    result = Run({"eq", "fit", "3", Path("woofer.txt").string(), "--apply"});
    ASSERT_EQ(result.code, 0) << result.err;
    // The error covers the range and where the bands reach beyond it.
    const size_t line = result.out.find("RMS error ");
    ASSERT_NE(line, std::string::npos) << result.out;
    double lowest = 0.0, highest = 0.0;
    ASSERT_EQ(std::sscanf(result.out.c_str() + line,
                          "RMS error %lf-%lf Hz, where the bands act: ", &lowest, &highest),
              2)
        << result.out;
    EXPECT_LE(lowest, 40.0);
    EXPECT_GE(highest, 16000.0);
    const std::unique_ptr<model::Profile> after = Dumped();
    for (int b = 0; b < cJSON_GetArraySize(bands); ++b) {
        const cJSON* band = cJSON_GetArrayItem(bands, b);
        const model::EqBand& sent = after->eqArray(2)[b];
        EXPECT_EQ(sent.freq, cJSON_GetObjectItem(band, "freq")->valueint) << b;
        EXPECT_NEAR(sent.eqGain, cJSON_GetObjectItem(band, "gain")->valuedouble, 0.001) << b;
        EXPECT_NEAR(sent.eqFactor, cJSON_GetObjectItem(band, "q")->valuedouble, 0.001) << b;
    }
    cJSON_Delete(json);
    for (int c : {0, 1, 3}) {  // only the output named
        for (int b = 0; b < held->bandCount(c); ++b) {
            EXPECT_EQ(after->eqArray(c)[b], held->eqArray(c)[b]);
        }
    }
}

TEST_F(ToolEqFitTest, BadMeasurementsAndOptionsSendNothing) {
    std::ofstream(Path("bad.txt")) << "* sweep\n20\t80.0\n25\t81.0\n31.5\tloud\n";
    ExpectRefused({"eq", "fit", "1", Path("bad.txt").string(), "--apply"}, 4,
                  "'" + Path("bad.txt").string() +
                      "', line 4: This line is not a point (frequency, level and perhaps phase): "
                      "31.5\tloud");
    ExpectRefused(
        {"eq", "fit", "1", Path("woofer.txt").string(), "--target", Path("none.txt").string()}, 4,
        "'" + Path("none.txt").string() + "': The measurement file could not be opened.");
    ExpectRefused({"eq", "fit", "1", Path("woofer.txt").string(), "--max-boost", "x"}, 2,
                  "--max-boost takes a number from 0 to 12, not 'x'; usage: tq-dsp eq fit OUTPUT "
                  "MEASUREMENT [--target FILE|flat|car-mild|car-strong] [--from HZ] [--to HZ] "
                  "[--max-boost DB] [--mode peq|geq] [--apply]");
    ExpectRefused({"eq", "fit", "11", Path("woofer.txt").string()}, 2,
                  "bad output '11'; outputs are 1 to 10");
}

// The amplifier keeps no EQ mode: a parametric fit applies from the tool, the
// amplifier then holds the bands printed, and the range reads "12k" as the
// program's frequency fields do.
TEST_F(ToolEqFitTest, AParametricFitAppliesAndHoldsTheBandsPrinted) {
    ToolResult result = Run({"--json", "eq", "fit", "1", Path("woofer.txt").string(), "--mode",
                             "peq", "--to", "12k", "--apply"});
    ASSERT_EQ(result.code, 0) << result.err;
    cJSON* json = cJSON_Parse(result.out.c_str());
    ASSERT_NE(json, nullptr) << result.out;
    EXPECT_EQ(cJSON_GetObjectItem(json, "to")->valuedouble, 12000.0);
    const cJSON* bands = cJSON_GetObjectItem(json, "bands");
    const std::unique_ptr<model::Profile> after = Dumped();
    ASSERT_EQ(cJSON_GetArraySize(bands), after->bandCount(0));
    EXPECT_FALSE(model::Profile::bandsOnGraphicGrid(after->eqArray(0), after->bandCount(0)));
    for (int b = 0; b < cJSON_GetArraySize(bands); ++b) {
        const cJSON* band = cJSON_GetArrayItem(bands, b);
        const model::EqBand& held = after->eqArray(0)[b];
        EXPECT_EQ(held.freq, cJSON_GetObjectItem(band, "freq")->valueint) << b;
        EXPECT_NEAR(held.eqGain, cJSON_GetObjectItem(band, "gain")->valuedouble, 0.001) << b;
        EXPECT_NEAR(held.eqFactor, cJSON_GetObjectItem(band, "q")->valuedouble, 0.001) << b;
    }
    cJSON_Delete(json);

    // Its bands are now off the graphic grid: a second fit without --mode is
    // parametric again, and applies.
    result = Run({"eq", "fit", "1", Path("woofer.txt").string(), "--apply"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out.rfind("Output 1, PEQ, 40-16000 Hz", 0), 0u) << result.out;
}

}  // namespace
}  // namespace cli::testing
