// report: the tune report of a whole-configuration file, made without an
// amplifier and without a display, read back with pdftotext; a file that
// cannot be used writes no report.
#include <cstdio>
#include <memory>
#include <regex>

#include "cli/tests/tool_run.h"
#include "model/profile_file.h"
#include "model/profile_json.h"
#include "report/tune_report.h"
#include "testkit/environment.h"
#include "testkit/pdf_words.h"
#include "testkit/temp_dir.h"

namespace cli::testing {
namespace {

struct WholeConfig {
    model::Profile working;
    std::array<model::Profile, model::kStoredScenes> scenes{};
    std::array<model::SceneName, model::kStoredScenes> names{};
};

// Every output different: a high-pass, a delay, a trim and one EQ band of its
// own, and scene 2 named.
std::unique_ptr<WholeConfig> ShopTune() {
    auto tune = std::make_unique<WholeConfig>();
    for (int c = 0; c < app::CurrentModelCfg().mOUT_CHANNEL_NUMBER; ++c) {
        model::Profile& p = tune->working;
        p.setHpFreq(c, 40 + 10 * c);
        p.setHpType(c, 2);
        p.setHpSlope(c, 4);
        p.channels[c].delay = 0.125f * static_cast<float>(c + 1);
        p.channels[c].gain = -static_cast<float>(c + 1);
        p.channels[c].bypass = false;
        p.eqArray(c)[c].eqGain = -2.5f - static_cast<float>(c);
    }
    // The low-level source plays; its second input feeds outputs 3 and 7.
    tune->working.source = 4;
    for (int o = 0; o < model::kOutputSlots; ++o) {
        tune->working.inputs[4][o] = 0;
    }
    tune->working.inputs[4][2] = 1 << 1;
    tune->working.inputs[4][6] = 1 << 1;
    tune->working.inputMixVolume[4][1][2] = 73;
    tune->working.inputMixVolume[4][1][6] = 41;
    const std::string name = "Evening";
    std::copy(name.begin(), name.end(), tune->names[1].begin());
    return tune;
}

// The PDF's text, its runs of white space made single spaces; with `layout`
// a table's row stays on one line.
std::string PdfText(const std::filesystem::path& pdf, bool layout = false) {
    const std::string text = pdf.string() + ".txt";
    const std::string command = std::string("pdftotext -enc UTF-8 ") + (layout ? "-layout " : "") +
                                "'" + pdf.string() + "' '" + text + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return std::regex_replace(FileText(text), std::regex("\\s+"), " ");
}

class ToolReportTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
#ifdef _WIN32
        GTEST_SKIP() << "the report is read back with poppler's pdftotext, which runs on Linux";
#endif
        if (std::system("pdftotext -v > /dev/null 2>&1") != 0) {
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        }
        // No display: the tool must draw the report without one.
        testkit::UnsetEnv("DISPLAY");
        testkit::UnsetEnv("WAYLAND_DISPLAY");
        testkit::UnsetEnv("QT_QPA_PLATFORM");
    }
};

TEST_F(ToolReportTest, AWholeConfigurationFileIsReportedWithEveryOutputsValues) {
    const std::unique_ptr<WholeConfig> tune = ShopTune();
    // The program keeps the installer's names of two outputs in the file.
    model::ProfileFile files;
    files.setOutputNames({"Door woofer L", "", "Tür-Hochtöner R"});
    ASSERT_TRUE(files.writeWholeConfig(tune->working, tune->scenes, tune->names, Path("car.wpf")));
    const ToolResult result = Run({"report", Path("car.pdf").string(), "--from",
                                   Path("car.wpf").string(), "--note", "Sub phase set by ear"},
                                  false);
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string text = PdfText(Path("car.pdf"));
    EXPECT_NE(text.find("Sub phase set by ear"), std::string::npos) << text;
    EXPECT_NE(text.find("Evening"), std::string::npos);
    const std::string rows = PdfText(Path("car.pdf"), true);
    EXPECT_NE(rows.find("CH3 · Tür-Hochtöner R – 73 – – – – – –"), std::string::npos) << rows;
    EXPECT_NE(rows.find("CH7 – 41 – – – – – –"), std::string::npos) << rows;
    EXPECT_NE(rows.find("CH1 · Door woofer L – – – – – – – –"), std::string::npos) << rows;
    for (int c = 0; c < app::CurrentModelCfg().mOUT_CHANNEL_NUMBER; ++c) {
        const std::string n = std::to_string(c + 1);
        const std::string named = c == 0 ? "Door woofer L" : c == 2 ? "Tür-Hochtöner R" : "CH" + n;
        char delay[16];
        std::snprintf(delay, sizeof delay, "%.3f ms", 0.125 * (c + 1));
        char gain[16];
        std::snprintf(gain, sizeof gain, "%.1f dB", -2.5 - c);
        for (const std::string& value :
             {"Output " + n + " " + named,
              std::to_string(40 + 10 * c) + " Hz, Linkwitz-Riley, 24 dB/oct", std::string(delay),
              "-" + n + " dB", std::string(gain)}) {
            EXPECT_NE(text.find(value), std::string::npos) << "output " << n << ": " << value;
        }
    }
}

// A bridged pair is one speaker: one block for both outputs and no mixer
// column for the second, which plays nothing of its own.
TEST_F(ToolReportTest, ABridgedPairIsReportedAsOneOutput) {
    const std::unique_ptr<WholeConfig> tune = ShopTune();
    tune->working.bridgeOutputs[3] = 1;  // outputs 7 and 8
    model::ProfileFile files;
    files.setOutputNames({"", "", "", "", "", "", "Sub bridged"});
    ASSERT_TRUE(files.writeSceneProfile(tune->working, Path("b.spf"), false));
    const ToolResult result =
        Run({"report", Path("b.pdf").string(), "--from", Path("b.spf").string()}, false);
    ASSERT_EQ(result.code, 0) << result.err;
    const std::string text = PdfText(Path("b.pdf"));
    EXPECT_NE(text.find("Outputs 7 and 8, bridged Sub bridged"), std::string::npos) << text;
    EXPECT_EQ(text.find("Output 8 "), std::string::npos);
    EXPECT_NE(text.find("Output 9 CH9"), std::string::npos);
    EXPECT_EQ(text.find("CH8"), std::string::npos) << "no mixer column of its own";
}

// What a customer must not misread: an inverted or muted output and an EQ
// whose bands do not play say so in their own block.
TEST_F(ToolReportTest, AnInvertedMutedOrBypassedOutputIsReportedSo) {
    const std::unique_ptr<WholeConfig> tune = ShopTune();
    tune->working.channels[1].phase = 1;
    tune->working.channels[1].mute = 1;
    tune->working.channels[3].bypass = true;
    model::ProfileFile files;
    ASSERT_TRUE(files.writeSceneProfile(tune->working, Path("s.spf"), false));
    const ToolResult result =
        Run({"report", Path("s.pdf").string(), "--from", Path("s.spf").string()}, false);
    ASSERT_EQ(result.code, 0) << result.err;
    const std::string text = PdfText(Path("s.pdf"));
    auto block = [&](int output) {
        const size_t from = text.find("Output " + std::to_string(output) + " ");
        const size_t to = text.find("Output " + std::to_string(output + 1) + " ");
        EXPECT_NE(from, std::string::npos) << output;
        return from == std::string::npos ? std::string() : text.substr(from, to - from);
    };
    const std::string bypassed = "bypassed: the bands below do not play";
    EXPECT_NE(block(2).find("Phase 180°"), std::string::npos) << block(2);
    EXPECT_NE(block(2).find("Muted Yes"), std::string::npos) << block(2);
    EXPECT_NE(block(1).find("Phase 0°"), std::string::npos) << block(1);
    EXPECT_NE(block(1).find("Muted No"), std::string::npos) << block(1);
    EXPECT_NE(block(4).find(bypassed), std::string::npos) << block(4);
    EXPECT_EQ(block(3).find(bypassed), std::string::npos) << block(3);
}

// The widest name an output takes, on a bridged pair's longer heading: the
// heading wraps before the speaker's type on its right, never across it.
TEST_F(ToolReportTest, ALongHeadingWrapsBeforeTheTypeBesideIt) {
    const std::unique_ptr<WholeConfig> tune = ShopTune();
    tune->working.bridgeOutputs[3] = 1;  // outputs 7 and 8
    tune->working.outputs[6] = 21;       // "Center full range"
    model::ProfileFile files;
    files.setOutputNames({"", "", "", "", "", "", std::string(24, 'W')});
    ASSERT_TRUE(files.writeSceneProfile(tune->working, Path("w.spf"), false));
    ASSERT_EQ(Run({"report", Path("w.pdf").string(), "--from", Path("w.spf").string()}, false).code,
              0);
    const std::vector<testkit::PdfWord> words = testkit::PdfWords(Path("w.pdf"));
    int headings = 0;
    for (const testkit::PdfWord& name : words) {
        if (name.text != std::string(24, 'W')) {
            continue;
        }
        ++headings;
        for (const testkit::PdfWord& type : words) {
            if (type.text == "Center" && type.Beside(name)) {
                EXPECT_LT(name.right, type.left) << "the name runs into the type";
            }
        }
    }
    EXPECT_GE(headings, 1);
}

TEST_F(ToolReportTest, AFileThatCannotBeUsedWritesNoReport) {
    std::ofstream(Path("cut.wpf")) << "{\"model\":94,\"channels\":[";
    ToolResult result =
        Run({"report", Path("a.pdf").string(), "--from", Path("cut.wpf").string()}, false);
    EXPECT_EQ(result.code, 4);
    EXPECT_EQ(result.err, "tq-dsp: '" + Path("cut.wpf").string() + "' is not a profile file\n");
    result = Run({"report", Path("a.pdf").string(), "--from", Path("none.wpf").string()}, false);
    EXPECT_EQ(result.code, 4);
    result = Run({"report", Path("a.txt").string(), "--from", Path("cut.wpf").string()}, false);
    EXPECT_EQ(result.code, 2);
    EXPECT_FALSE(std::filesystem::exists(Path("a.pdf")));
    EXPECT_EQ(testkit::FilesLeftBeside(Path("a.pdf")), 0u);

    // A good tune, but a folder that is not there: not written, and said so.
    const std::unique_ptr<WholeConfig> tune = ShopTune();
    ASSERT_TRUE(model::ProfileFile().writeWholeConfig(tune->working, tune->scenes, tune->names,
                                                      Path("good.wpf")));
    const std::string nowhere = Path("missing").string() + "/a.pdf";
    result = Run({"report", nowhere, "--from", Path("good.wpf").string()}, false);
    EXPECT_EQ(result.code, 4);
    EXPECT_NE(result.err.find("cannot write '" + nowhere + "'"), std::string::npos) << result.err;
}

// A Q off the amplifier's tenths, as a hand-made file holds it: the report
// prints the Q the amplifier holds once the file is restored.
TEST_F(ToolReportTest, AQOffTheAmplifiersGridIsPrintedAsTheAmplifierHoldsIt) {
    ASSERT_EQ(Run({"info"}).code, 0);
    const std::unique_ptr<WholeConfig> tune = ShopTune();
    model::EqBand& band = tune->working.eqArray(0)[0];
    band.eqFactor = 1.27f;
    band.eqGain = -4.0f;
    band.enable = true;
    model::ProfileFile files;
    ASSERT_TRUE(files.writeWholeConfig(tune->working, tune->scenes, tune->names, Path("q.wpf")));
    ASSERT_EQ(Run({"--quiet", "restore", Path("q.wpf").string()}).code, 0);
    const virtual_device::EqBandState held = Amplifier().protocol->State(0).channels[0].eq[0];
    EXPECT_EQ(held.qInteger, 1);
    EXPECT_EQ(held.qFraction, 3);

    const ToolResult result =
        Run({"report", Path("q.pdf").string(), "--from", Path("q.wpf").string()}, false);
    ASSERT_EQ(result.code, 0) << result.err;
    const std::string text = PdfText(Path("q.pdf"), true);
    EXPECT_NE(text.find("1.30"), std::string::npos) << text;
    EXPECT_EQ(text.find("1.27"), std::string::npos) << text;
}

// A translation is text, never a format: a page footer holding "%s" and
// "%n" is printed as written, with only its number places filled.
TEST_F(ToolReportTest, ATranslationWithPercentSignsIsPrintedAsText) {
    report::ReportInput input;
    input.modelName = "DSP 8";
    input.date = "2026-12-14";
    input.translate = [](const std::string& text) {
        return text == "${report_page}" ? std::string("Seite %s von %n %d %%") : text;
    };
    ASSERT_EQ(report::WriteReport(input, Path("de.pdf").string()), report::WriteResult::kWritten);
    const std::string text = PdfText(Path("de.pdf"));
    for (const char* footer : {"Seite 1 von %n ", "Seite 2 von %n "}) {
        EXPECT_NE(text.find(footer), std::string::npos) << footer;
    }
}

}  // namespace
}  // namespace cli::testing
