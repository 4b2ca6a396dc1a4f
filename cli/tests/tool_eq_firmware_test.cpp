// Filter lists onto one output and firmware images into the amplifier, run
// as a script would.
#include "cli/tests/tool_run.h"
#include "dsp_math/tests/textbook_reference.h"
#include "firmware/test_images.h"
#include "model/filter_import_summary.h"

#include <cjson/cJSON.h>

#include <cstdlib>
#include <regex>

namespace cli::testing {
namespace {

using dsp_test::Textbook;

constexpr const char* kMixedList =
    "Preamp: -4.5 dB\n"
    "Filter 1: ON PK Fc 100 Hz Gain -3.0 dB Q 1.40\n"
    "Filter 2: ON LS Fc 105 Hz Gain 4.0 dB Q 0.71\n"
    "Filter 3: ON PK Fc 2000 Hz Gain 2.5 dB Q 3.00\n";

// Ten peaking filters within the band limits, as measurement software
// writes them.
const std::vector<dsp_test::TextbookFilter> kTenPeaking = {
    {Textbook::Peaking, 45, 6.0, 1.2},   {Textbook::Peaking, 90, -8.5, 2.5},
    {Textbook::Peaking, 160, 4.0, 0.8},  {Textbook::Peaking, 315, -12.0, 4.0},
    {Textbook::Peaking, 630, 3.5, 1.0},  {Textbook::Peaking, 1000, -12.0, 1.41},
    {Textbook::Peaking, 2200, 5.0, 3.0}, {Textbook::Peaking, 4700, -6.5, 2.0},
    {Textbook::Peaking, 9000, 2.5, 0.7}, {Textbook::Peaking, 14000, -9.0, 2.5},
};

std::string FileOf(const std::vector<dsp_test::TextbookFilter>& filters) {
    std::string text;
    for (size_t i = 0; i < filters.size(); ++i) {
        const auto& f = filters[i];
        const char* type = f.type == Textbook::Peaking    ? "PK"
                           : f.type == Textbook::LowShelf ? "LS"
                                                          : "HS";
        text += "Filter " + std::to_string(i + 1) + ": ON " + type + " Fc " +
                std::to_string(static_cast<int>(f.hz)) + " Hz Gain " +
                model::FixedText(f.gainDb, 1) + " dB Q " + model::FixedText(f.q, 2) + "\n";
    }
    return text;
}

// The peaking bands an output of the amplifier holds, as it plays them.
std::vector<dsp_test::PlayedBand> PlayedBands(const virtual_device::ChannelState& channel) {
    const double qUnits = app::CurrentModelCfg().mEQ_FACTOR_PRECISION == 3 ? 1000.0 : 10.0;
    std::vector<dsp_test::PlayedBand> bands;
    for (const virtual_device::EqBandState& b : channel.eq) {
        const double gain = ((b.gainByte & 0x1F) * 10 + b.gainTenths) / 10.0 - 18.0;
        EXPECT_EQ(b.gainByte >> 5, 0) << "peaking";
        bands.push_back(
            {static_cast<double>(b.frequency), gain, b.qInteger + b.qFraction / qUnits});
    }
    return bands;
}

// The number the summary gives for how far the bands stay from the file.
double ReportedDifference(const std::string& out) {
    std::smatch match;
    const std::regex line("differ from the file's response by ([0-9.]+) dB RMS");
    EXPECT_TRUE(std::regex_search(out, match, line)) << out;
    return match.empty() ? -1.0 : std::atof(match[1].str().c_str());
}

class ToolEqTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_EQ(Run({"info"}).code, 0);
        std::ofstream(Path("mixed.txt")) << kMixedList;
    }
    // Imports the filters onto an output and gives what the output plays.
    std::vector<dsp_test::PlayedBand> Imported(const std::vector<dsp_test::TextbookFilter>& filters,
                                               int output, std::string* out = nullptr) {
        std::ofstream(Path("list.txt")) << FileOf(filters);
        const ToolResult result =
            Run({"eq", "import", std::to_string(output), Path("list.txt").string()});
        EXPECT_EQ(result.code, 0) << result.err << result.out;
        if (out != nullptr) {
            *out = result.out;
        }
        return PlayedBands(Amplifier().protocol->State(0).channels[output - 1]);
    }
};

// A file's cut of -12 dB at Q 1.41 is -6 dB half an octave away, where its
// textbook filter reaches half its gain; the amplifier's band plays that.
TEST_F(ToolEqTest, ACutIsAsWideAsTheFileMeansIt) {
    const std::vector<dsp_test::TextbookFilter> cut = {{Textbook::Peaking, 1000, -12.0, 1.41}};
    const std::vector<dsp_test::PlayedBand> played = Imported(cut, 1);
    for (double f : {1000.0 / std::sqrt(2.0), 1000.0, 1000.0 * std::sqrt(2.0)}) {
        SCOPED_TRACE(f);
        const double wanted = dsp_test::textbookDb(cut, f);
        EXPECT_NEAR(dsp_test::playedDb(played, f), wanted, 0.25);
        if (f != 1000.0) {
            EXPECT_NEAR(wanted, -6.0, 0.1) << "half the gain at the band's edge";
        }
    }
}

// Measured independently of the program: the textbook filters against the
// amplifier's bands as it holds them.
TEST_F(ToolEqTest, TenPeakingFiltersArePlayedAsTheFileAsks) {
    std::string out;
    const std::vector<dsp_test::PlayedBand> played = Imported(kTenPeaking, 3, &out);
    const auto wanted = [](double f) { return dsp_test::textbookDb(kTenPeaking, f); };
    const double difference =
        dsp_test::rmsDifferenceDb(wanted, [&](double f) { return dsp_test::playedDb(played, f); });
    EXPECT_LT(difference, 0.5);
    EXPECT_NEAR(ReportedDifference(out), difference, 0.1);
    // The file's numbers taken as the band's would be far off.
    std::vector<dsp_test::PlayedBand> asWritten;
    for (const auto& f : kTenPeaking) {
        asWritten.push_back({f.hz, f.gainDb, f.q});
    }
    EXPECT_GT(dsp_test::rmsDifferenceDb(wanted,
                                        [&](double f) { return dsp_test::playedDb(asWritten, f); }),
              1.0);
}

// Shelves are met with peaking bands when asked, told as the difference
// they leave, and sent only with --apply-fitting.
TEST_F(ToolEqTest, ApproximatingMeetsShelvesWithPeakingBands) {
    const std::vector<dsp_test::TextbookFilter> shelves = {{Textbook::LowShelf, 105, 5.0, 0.71},
                                                           {Textbook::Peaking, 1000, -4.0, 2.0},
                                                           {Textbook::HighShelf, 6000, -3.0, 0.71}};
    const std::string file = Path("shelves.txt").string();
    std::ofstream(file) << FileOf(shelves);
    const std::string before = FileText(Path("amp.json"));
    const ToolResult oneToOne = Run({"eq", "import", "2", file});
    EXPECT_EQ(oneToOne.code, 4);
    const ToolResult approximated = Run({"eq", "import", "2", file, "--approximate"});
    EXPECT_EQ(approximated.code, 4);
    EXPECT_EQ(approximated.err,
              "tq-dsp: the filters are approximated on output 2; nothing applied (add "
              "--apply-fitting to apply the approximation)\n");
    EXPECT_NE(approximated.out.find("approximate the response of the 3 filters in the file"),
              std::string::npos)
        << approximated.out;
    EXPECT_EQ(FileText(Path("amp.json")), before) << "nothing sent";
    const double told = ReportedDifference(approximated.out);
    EXPECT_LT(told, ReportedDifference(oneToOne.out));

    ASSERT_EQ(Run({"eq", "import", "2", file, "--approximate", "--apply-fitting"}).code, 0);
    const std::vector<dsp_test::PlayedBand> played =
        PlayedBands(Amplifier().protocol->State(0).channels[1]);
    EXPECT_NEAR(
        dsp_test::rmsDifferenceDb([&](double f) { return dsp_test::textbookDb(shelves, f); },
                                  [&](double f) { return dsp_test::playedDb(played, f); }),
        told, 0.1);
}

// What the room-measurement program writes above and among its filters is
// read as what it is; a line that is really broken is still told.
TEST_F(ToolEqTest, TheHeaderAndEmptySlotsOfARoomMeasurementFileAreNotUnreadLines) {
    std::ofstream(Path("room.txt"))
        << "Filter Settings file\n"
           "\n"
           "Room EQ V5.31.3\n"
           "Dated: 25.07.2025 20:00:29\n"
           "\n"
           "Notes:Front left, driver's seat\n"
           "measured with the doors shut\n"
           "\n"
           "Equaliser: Generic\n"
           "Average 1\n"
           "Filter  1: ON  PK       Fc   63.0 Hz  Gain  -5.00 dB  Q  4.000\n"
           "Filter  2: ON  PK       Fc   250 Hz  Gain  2.00 dB  Q  1.000\n"
           "Filter  3: ON  PK       Fc   1000 Hz  Gain  ouch\n"
           "Filter  4: ON  None\n"
           "Filter  5: OFF None\n";
    const ToolResult result = Run({"eq", "import", "5", Path("room.txt").string()});
    EXPECT_NE(result.out.find("2 of the 2 filters in the file fit output 5"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Lines that could not be read (1):\n"
                              "  Line 13: Filter  3: ON  PK       Fc   1000 Hz  Gain  ouch\n"),
              std::string::npos)
        << result.out;
    ASSERT_EQ(result.code, 0) << result.err;
    const virtual_device::ChannelState output5 = Amplifier().protocol->State(0).channels[4];
    EXPECT_EQ(output5.eq[0].frequency, 63);
    EXPECT_EQ(output5.eq[1].frequency, 250);
    EXPECT_EQ(PlayedBands(output5)[1].gainDb, 2.0);
}

// A file's difference is told up to 20 kHz: a high shelf at 19 kHz the
// bands cannot take is counted in it.
TEST_F(ToolEqTest, TheDifferenceIsToldUpTo20Kilohertz) {
    const std::vector<dsp_test::TextbookFilter> file = {{Textbook::Peaking, 1000, -3.0, 1.0},
                                                        {Textbook::HighShelf, 19000, -12.0, 0.71}};
    std::ofstream(Path("top.txt")) << FileOf(file);
    const ToolResult result =
        Run({"eq", "import", "2", Path("top.txt").string(), "--apply-fitting"});
    ASSERT_EQ(result.code, 0) << result.err;
    const std::vector<dsp_test::PlayedBand> played =
        PlayedBands(Amplifier().protocol->State(0).channels[1]);
    const auto wanted = [&](double f) { return dsp_test::textbookDb(file, f); };
    const auto plays = [&](double f) { return dsp_test::playedDb(played, f); };
    const double toldUpTo16k = dsp_test::rmsDifferenceDb(wanted, plays, 30.0, 16000.0);
    const double to20k = dsp_test::rmsDifferenceDb(wanted, plays);
    ASSERT_GT(to20k, toldUpTo16k + 0.5) << "the shelf acts above 16 kHz";
    EXPECT_NEAR(ReportedDifference(result.out), to20k, 0.1);
    EXPECT_NE(result.out.find("dB RMS (20 Hz to 20 kHz)."), std::string::npos) << result.out;
}

TEST_F(ToolEqTest, ThePreampGoesOntoTheTrimOnlyWhenAsked) {
    const auto trimOf = [this](int channel) {
        const virtual_device::ChannelState c = Amplifier().protocol->State(0).channels[channel];
        return -(c.trimAttenuation + c.trimHundredths / 100.0);
    };
    const double before = trimOf(3);
    std::ofstream(Path("cut.txt"))
        << "Preamp: -6 dB\nFilter 1: ON PK Fc 200 Hz Gain 3.0 dB Q 1.00\n";
    ToolResult result = Run({"eq", "import", "4", Path("cut.txt").string()});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("a preamp of -6.0 dB. It is not applied"), std::string::npos)
        << result.out;
    EXPECT_EQ(trimOf(3), before);

    result = Run({"eq", "import", "4", Path("cut.txt").string(), "--apply-preamp"});
    ASSERT_EQ(result.code, 0) << result.err;
    const double after = std::max(before - 6.0, -60.0);
    EXPECT_NEAR(trimOf(3), after, 0.001);
    EXPECT_NE(result.out.find("goes onto the output's trim: " + model::FixedText(before, 1) +
                              " dB becomes " + model::FixedText(after, 1) + " dB."),
              std::string::npos)
        << result.out;
    // Exported, the output gives back what was imported, the preamp too.
    result = Run({"eq", "export", "4"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("\nPreamp: " + model::FixedText(after, 1) + " dB\n"),
              std::string::npos)
        << result.out;

    // A lift the trim cannot give stops at full level, and says so.
    std::ofstream(Path("lift.txt"))
        << "Preamp: 9 dB\nFilter 1: ON PK Fc 200 Hz Gain 3.0 dB Q 1.00\n";
    result = Run({"eq", "import", "4", Path("lift.txt").string(), "--apply-preamp"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(trimOf(3), 0.0);
    EXPECT_NE(result.out.find("as far as the trim reaches"), std::string::npos) << result.out;
}

TEST_F(ToolEqTest, AListThatDoesNotFitWhollyIsAppliedOnlyWhenAsked) {
    const std::string before = FileText(Path("amp.json"));
    ToolResult result = Run({"eq", "import", "2", Path("mixed.txt").string()});
    EXPECT_EQ(result.code, 4);
    EXPECT_EQ(result.err,
              "tq-dsp: some filters do not fit output 2; nothing applied (add --apply-fitting "
              "to apply the ones that fit)\n");
    EXPECT_NE(result.out.find("2 of the 3 filters in the file fit output 2 (21 bands)."),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Filter 2: the type LS is not a peaking filter."), std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("${"), std::string::npos) << result.out;
    EXPECT_EQ(FileText(Path("amp.json")), before);

    const virtual_device::ChannelState output1Before = Amplifier().protocol->State(0).channels[0];
    result = Run({"eq", "import", "2", Path("mixed.txt").string(), "--apply-fitting"});
    ASSERT_EQ(result.code, 0) << result.err;
    const virtual_device::AmplifierState after = Amplifier().protocol->State(0);
    EXPECT_EQ(after.channels[1].eq[0].frequency, 100);
    EXPECT_EQ(after.channels[1].eq[1].frequency, 2000);
    EXPECT_EQ(after.channels[0], output1Before);  // only the output named
    // The shelf left out is told as the difference it leaves.
    const std::vector<dsp_test::TextbookFilter> mixed = {{Textbook::Peaking, 100, -3.0, 1.4},
                                                         {Textbook::LowShelf, 105, 4.0, 0.71},
                                                         {Textbook::Peaking, 2000, 2.5, 3.0}};
    const std::vector<dsp_test::PlayedBand> played = PlayedBands(after.channels[1]);
    EXPECT_NEAR(ReportedDifference(result.out),
                dsp_test::rmsDifferenceDb([&](double f) { return dsp_test::textbookDb(mixed, f); },
                                          [&](double f) { return dsp_test::playedDb(played, f); }),
                0.1);

    result = Run({"eq", "export", "2"});
    ASSERT_EQ(result.code, 0) << result.err;
    // The Q as the file meant it, up to the band's tenths: not the band's Q.
    std::smatch q;
    ASSERT_TRUE(std::regex_search(
        result.out, q, std::regex("Filter 1: ON PK Fc 100 Hz Gain -3\\.0 dB Q ([0-9.]+)\n")))
        << result.out;
    EXPECT_NEAR(std::atof(q[1].str().c_str()), 1.40, 0.05);
    ASSERT_TRUE(std::regex_search(
        result.out, q, std::regex("Filter 2: ON PK Fc 2000 Hz Gain 2\\.5 dB Q ([0-9.]+)\n")))
        << result.out;
    EXPECT_NEAR(std::atof(q[1].str().c_str()), 3.00, 0.05);
    // What was exported imports back whole: every band fits.
    std::ofstream(Path("out2.txt")) << result.out;
    result = Run({"eq", "import", "3", Path("out2.txt").string()});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(Amplifier().protocol->State(0).channels[2].eq, after.channels[1].eq);
}

TEST_F(ToolEqTest, BadOutputsAndFilesChangeNothing) {
    for (const char* output : {"0", "11", "x", ""}) {
        ExpectRefused({"eq", "export", output}, 2,
                      std::string("bad output '") + output + "'; outputs are 1 to 10");
    }
    ExpectRefused({"eq", "import", "1"}, 2,
                  "usage: tq-dsp eq import OUTPUT FILE [--apply-fitting] [--approximate] "
                  "[--apply-preamp] | eq export OUTPUT | eq fit OUTPUT MEASUREMENT ...");
    ExpectRefused({"eq", "import", "1", Path("none.txt").string()}, 4,
                  "'" + Path("none.txt").string() + "': The filter file cannot be opened.");
    std::ofstream(Path("empty.txt")) << "";
    ExpectRefused({"eq", "import", "1", Path("empty.txt").string(), "--approximate"}, 4,
                  "'" + Path("empty.txt").string() + "': The filter file is empty.");
    std::ofstream(Path("shelves.txt")) << "Filter 1: ON LS Fc 105 Hz Gain 4.0 dB Q 0.71\n";
    const ToolResult result =
        Run({"eq", "import", "1", Path("shelves.txt").string(), "--apply-fitting"});
    EXPECT_EQ(result.code, 4);
    EXPECT_EQ(result.err, "tq-dsp: no filter of '" + Path("shelves.txt").string() +
                              "' fits output 1; nothing applied\n");
}

class ToolFirmwareTest : public ToolTest {
protected:
    std::string WriteImage(const std::string& name, firmware::UpgradeTarget target,
                           bool damaged = false) {
        std::vector<uint8_t> image = firmware::MakeTestImageFor(target);
        if (damaged) {
            image[image.size() / 2] ^= 0x5A;
        }
        return WriteBytes(name, image);
    }

    std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& image) {
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
        return Path(name).string();
    }

    // A member of what `info --json` printed.
    std::string InfoMember(const char* key) {
        const ToolResult result = Run({"--json", "info"});
        EXPECT_EQ(result.code, 0) << result.err;
        std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(cJSON_Parse(result.out.c_str()),
                                                             cJSON_Delete);
        const cJSON* item = cJSON_GetObjectItemCaseSensitive(root.get(), key);
        return cJSON_IsString(item) ? item->valuestring : "(missing " + std::string(key) + ")";
    }
};

TEST_F(ToolFirmwareTest, InfoTellsTheVersionsTheLastUpdatesInstalled) {
    EXPECT_EQ(InfoMember("firmware"), "1.32");
    EXPECT_EQ(InfoMember("dspFlash"), "1.0.3.2");
    EXPECT_EQ(InfoMember("bootloader"), "2.0");

    // Each update is a run of its own; the amplifier keeps what it installed.
    const std::string mcu = WriteBytes(
        "MCU_UPG.bin", firmware::MakeTestImage({firmware::FW_PART_MCU, firmware::kTestImageModel,
                                                firmware::kMcuImageFileSize, 1, 1, 40}));
    ASSERT_EQ(Run({"--quiet", "firmware", "update", "--mcu", mcu}).code, 0);
    const std::string bootloader =
        WriteImage("BL_UPG.bin", firmware::UpgradeTarget::UPG_DEVICE_MCU_BL);
    ASSERT_EQ(Run({"--quiet", "firmware", "update", "--bootloader", bootloader}).code, 0);
    const std::string flash =
        WriteImage("FLASH_UPG.bin", firmware::UpgradeTarget::UPG_DEVICE_FLASH);
    ASSERT_EQ(Run({"--quiet", "firmware", "update", "--flash", flash}).code, 0);

    EXPECT_EQ(InfoMember("firmware"), "1.40");
    EXPECT_EQ(InfoMember("bootloader"), "2.1");
    EXPECT_EQ(InfoMember("dspFlash"), "1.32.0.0");
    const ToolResult plain = Run({"info"});
    EXPECT_NE(plain.out.find("firmware:     1.40\n"), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("bootloader:   2.1\n"), std::string::npos) << plain.out;
}

TEST_F(ToolFirmwareTest, AFlashImageIsInstalledWithProgressLines) {
    const std::string image =
        WriteImage("FLASH_UPG.bin", firmware::UpgradeTarget::UPG_DEVICE_FLASH);
    const ToolResult result = Run({"firmware", "update", "--flash", image});
    ASSERT_EQ(result.code, 0) << result.err;
    // Not a terminal: plain lines, the last one the end.
    EXPECT_EQ(result.err.find('\r'), std::string::npos);
    EXPECT_EQ(Run({"info"}).code, 0);
}

// The cable pulled in the middle of a microcontroller update: the amplifier
// waits in its upgrade program, also in the next run. info says so, the
// commands that need a running amplifier refuse, and a second update
// completes.
TEST_F(ToolFirmwareTest, AnUpdateCutShortIsToldByInfoAndFinishedByASecondUpdate) {
    ASSERT_EQ(Run({"info"}).code, 0);
    const std::string image = WriteImage("MCU_UPG.bin", firmware::UpgradeTarget::UPG_DEVICE_MCU);
    SaveAmplifier(*Amplifier().protocol, 1000);  // well inside the image's 2797 blocks
    ToolResult result = Run({"--quiet", "firmware", "update", "--mcu", image});
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(Amplifier().protocol->InUpgradeProgram());

    result = Run({"info"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("state:        in its upgrade program; finish the update with "
                              "'tq-dsp firmware update'\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("model:        not reported\n"), std::string::npos) << result.out;
    EXPECT_EQ(InfoMember("firmware"), "");
    result = Run({"--json", "list"});
    EXPECT_NE(result.out.find("\"upgradeProgram\":\ttrue"), std::string::npos) << result.out;
    ExpectRefused({"dump"}, 1,
                  "the amplifier is in its upgrade program; finish it with 'tq-dsp firmware "
                  "update'");

    ASSERT_EQ(Run({"--quiet", "firmware", "update", "--mcu", image}).code, 0);
    EXPECT_FALSE(Amplifier().protocol->InUpgradeProgram());
    result = Run({"info"});
    EXPECT_NE(result.out.find("state:        running\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("model:        94 (VTA3300.4-KM)\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(Run({"dump"}).code, 0);
}

// Ctrl-C while an image is being installed does not stop it: the user is
// told why, and the update completes.
TEST_F(ToolFirmwareTest, CtrlCDoesNotCutAnUpdateShort) {
    TQ_SKIP_WITHOUT_SIGNALS_AND_TERMINALS();
#ifndef _WIN32
    const std::string image =
        WriteImage("FLASH_UPG.bin", firmware::UpgradeTarget::UPG_DEVICE_FLASH);
    const ToolResult result =
        RunInterrupted({"firmware", "update", "--flash", image}, SIGINT, "updating ");
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.err.find("tq-dsp: the update goes on: stopping it now would leave the "
                              "amplifier in its upgrade program\n"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(Amplifier().protocol->InUpgradeProgram());
    EXPECT_EQ(InfoMember("dspFlash"), "1.32.0.0");
#endif
}

TEST_F(ToolFirmwareTest, OnATerminalTheProgressIsOneBarRedrawnInPlace) {
    TQ_SKIP_WITHOUT_SIGNALS_AND_TERMINALS();
#ifndef _WIN32
    const std::string image =
        WriteImage("FLASH_UPG.bin", firmware::UpgradeTarget::UPG_DEVICE_FLASH);
    const ToolResult result = RunOnTerminal({"firmware", "update", "--flash", image});
    ASSERT_EQ(result.code, 0) << result.err;
    // Redrawn from the line's start, full at the end, and closed by one line
    // end (a terminal shows "\n" as "\r\n").
    EXPECT_NE(result.err.find("\rupdating [" + std::string(30, '#') + "] 100/100\r\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("\rupdating [#"), result.err.rfind("\rupdating [#"))
        << "the bar was drawn once: " << result.err;
    EXPECT_EQ(result.err.find("updating 100/100\r\n"), std::string::npos);  // no plain lines
#endif
}

TEST_F(ToolFirmwareTest, WrongOrDamagedImagesAreRefused) {
    ASSERT_EQ(Run({"info"}).code, 0);
    const std::string flash =
        WriteImage("FLASH_UPG.bin", firmware::UpgradeTarget::UPG_DEVICE_FLASH);
    ExpectRefused({"firmware", "update", "--mcu", flash}, 4,
                  "'" + flash + "' is not named as a microcontroller image (its name contains " +
                      "MCU_UPG.BIN)");
    const std::string damaged =
        WriteImage("MCU_UPG.bin", firmware::UpgradeTarget::UPG_DEVICE_MCU, true);
    ExpectRefused({"firmware", "update", "--mcu", damaged}, 4,
                  "'" + damaged +
                      "' is not a firmware image for this amplifier; use the image made for it. "
                      "The file is damaged: its checksum does not match.");
    ExpectRefused({"firmware", "update", "--flash", Path("FLASH_UPG_missing.bin").string()}, 4,
                  "'" + Path("FLASH_UPG_missing.bin").string() +
                      "' is not named as a DSP flash image (its name contains FLASH_UPG.BIN)");
    ExpectRefused({"firmware", "update", "--dsp", flash}, 2,
                  "unknown option '--dsp'; see 'tq-dsp --help'");
    ExpectRefused({"firmware", "update", "--flash"}, 2,
                  "usage: tq-dsp firmware update --mcu FILE | --bootloader FILE | --flash FILE");
}

// The tool says why, in words: here the model the file was built for.
TEST_F(ToolFirmwareTest, AnImageForAnotherModelIsRefusedNamingBothModels) {
    ASSERT_EQ(Run({"info"}).code, 0);
    const std::string other = WriteBytes(
        "MCU_UPG.bin",
        firmware::MakeTestImage({firmware::FW_PART_MCU, 0xCE, firmware::kMcuImageFileSize}));
    ExpectRefused({"firmware", "update", "--mcu", other}, 4,
                  "'" + other +
                      "' is not a firmware image for this amplifier; use the image made for it. "
                      "The file is for model 206 (0xCE); this amplifier is model 94 (0x5E).");
    EXPECT_EQ(InfoMember("firmware"), "1.32");
}

// A file given an image's name is told apart from an image of the other part.
TEST_F(ToolFirmwareTest, AFileThatIsNoImageIsCalledSo) {
    ASSERT_EQ(Run({"info"}).code, 0);
    const std::string notes(2000, 'x');
    const std::vector<uint8_t> text(notes.begin(), notes.end());
    const std::string refused =
        "' is not a firmware image for this amplifier; use the image "
        "made for it. ";
    const std::string mcu = WriteBytes("notes_MCU_UPG.bin", text);
    ExpectRefused({"firmware", "update", "--mcu", mcu}, 4,
                  "'" + mcu + refused + "The file is not a firmware image at all.");
    const std::string flash = WriteBytes("notes_FLASH_UPG.bin", text);
    ExpectRefused({"firmware", "update", "--flash", flash}, 4,
                  "'" + flash + refused + "The file is not a firmware image at all.");
    const std::string dspAsMcu = WriteBytes(
        "dsp_MCU_UPG.bin",
        firmware::MakeTestImage({firmware::FW_PART_FLASH, 94, firmware::kMcuImageFileSize}));
    ExpectRefused(
        {"firmware", "update", "--mcu", dspAsMcu}, 4,
        "'" + dspAsMcu + refused + "The file is a DSP flash image, not a microcontroller image.");
}

}  // namespace
}  // namespace cli::testing
