// The program's command line, as a Linux user types it.
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

// Each spelling of an option sets its own flag and no other, and an empty argument list parses
// with no error.
TEST(CommandLine, KnownOptions) {
    EXPECT_TRUE(app::ParseCommandLine({"--help"}).showHelp);
    EXPECT_TRUE(app::ParseCommandLine({"-h"}).showHelp);
    EXPECT_TRUE(app::ParseCommandLine({"--version"}).showVersion);
    EXPECT_TRUE(app::ParseCommandLine({"-V"}).showVersion);
    app::CommandLine line = app::ParseCommandLine({"--virtual-device"});
    EXPECT_TRUE(line.virtualDevice);
    EXPECT_FALSE(line.showHelp);
    EXPECT_TRUE(line.error.empty());
    EXPECT_TRUE(app::ParseCommandLine({}).error.empty());
}

// restarted is set only by the bare option; a value after '=' is refused, so '--restarted=yes'
// yields an error.
TEST(CommandLine, RestartedIsOnlyOnWhenGiven) {
    EXPECT_FALSE(app::ParseCommandLine({}).restarted);
    EXPECT_FALSE(app::ParseCommandLine({"--virtual-device"}).restarted);
    const app::CommandLine line = app::ParseCommandLine({"--restarted", "--virtual-device"});
    EXPECT_TRUE(line.restarted);
    EXPECT_TRUE(line.virtualDevice);
    EXPECT_TRUE(line.error.empty());
    EXPECT_FALSE(app::ParseCommandLine({"--restarted=yes"}).error.empty());
}

// Parsing names the first unknown option it meets, so '--frobnicate' is reported and the later
// '-x' is not.
TEST(CommandLine, AnUnknownOptionIsNamedInTheError) {
    app::CommandLine line = app::ParseCommandLine({"--virtual-device", "--frobnicate", "-x"});
    EXPECT_EQ(line.error, "unrecognized option '--frobnicate'");
}

// A double-click on a tune file starts the program with the file; a copy
// started again for a new display scale is not given it, or it would
// replace the tune made since.
TEST(CommandLine, ATuneFileIsOpenedOnceAndNotGivenAgainOnARestart) {
    // A path with a drive letter and backslashes is kept unchanged as tuneFile.
    const app::CommandLine line =
        app::ParseCommandLine({"--virtual-device", "C:\\Tunes\\Golf.WPF"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(line.tuneFile, "C:\\Tunes\\Golf.WPF");
    EXPECT_EQ(app::ParseCommandLine({"/home/a/bass.spf"}).tuneFile, "/home/a/bass.spf");
    // A second file is an error. '.WPF' and '.wpf' are both taken as tune files, while 'notes.txt'
    // is reported as an unrecognized option.
    EXPECT_EQ(app::ParseCommandLine({"a.spf", "b.wpf"}).error, "only one file can be opened");
    EXPECT_EQ(app::ParseCommandLine({"notes.txt"}).error, "unrecognized option 'notes.txt'");
    // WithoutTuneFile drops only the file and keeps the other arguments in their order.
    EXPECT_EQ(app::WithoutTuneFile({"--virtual-device", "bass.spf", "--restarted"}),
              (std::vector<std::string>{"--virtual-device", "--restarted"}));
}

TEST(CommandLine, UsageNamesEveryOption) {
    const std::string usage = app::UsageText("tq-dsp-audio");
    // rfind at position 0 checks that the usage text begins with this line; the loop then only
    // checks that each option appears somewhere in it.
    EXPECT_EQ(usage.rfind("Usage: tq-dsp-audio [OPTION]... [FILE]", 0), 0u);
    for (const char* option : {"--virtual-device", "--help", "--version", "--dump-model-config",
                               "--virtual-firmware=M.N", "--restarted"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

TEST(CommandLine, VirtualFirmwareStartsTheVirtualAmplifierWithThatVersion) {
    // The option both records the version and switches on the virtual device.
    const app::CommandLine line = app::ParseCommandLine({"--virtual-firmware=1.20"});
    EXPECT_TRUE(line.error.empty()) << line.error;
    EXPECT_TRUE(line.virtualDevice) << "implies --virtual-device";
    ASSERT_TRUE(line.virtualFirmware.has_value());
    EXPECT_EQ(line.virtualFirmware->major, 1);
    EXPECT_EQ(line.virtualFirmware->minor, 20);
    // 255.0 is accepted: the major part may reach 255 and the minor part may be 0.
    const app::CommandLine edges = app::ParseCommandLine({"--virtual-firmware=255.0"});
    ASSERT_TRUE(edges.virtualFirmware.has_value());
    EXPECT_EQ(edges.virtualFirmware->major, 255);
    EXPECT_EQ(edges.virtualFirmware->minor, 0);
    EXPECT_FALSE(app::ParseCommandLine({"--virtual-device"}).virtualFirmware.has_value());
    const std::string usage = app::UsageText("tq-dsp-audio");
    // The usage line is matched byte for byte, including its two leading spaces, its column
    // padding and its newline.
    EXPECT_NE(usage.find("  --virtual-firmware=M.N   the virtual amplifier reports firmware M.N "
                         "(older than 1.32 to see the update)\n"),
              std::string::npos);
}

TEST(CommandLine, BadVirtualFirmwareIsAClearErrorAndStartsNothing) {
    // Each value breaks one rule: a missing part ('1.', '.5'), a part above 255 ('300.1',
    // '1.256'), a third part, a sign, a comma, an empty value, trailing text, or leading zeros
    // ('0001.2').
    for (const char* bad :
         {"x", "1.", ".5", "300.1", "1.256", "1.2.3", "-1.2", "1,20", "", "1.2x", "0001.2"}) {
        SCOPED_TRACE(bad);
        const app::CommandLine line =
            app::ParseCommandLine({std::string("--virtual-firmware=") + bad});
        EXPECT_EQ(line.error, std::string("invalid firmware version '") + bad +
                                  "' for --virtual-firmware (expected MAJOR.MINOR, such as 1.20)");
        // A rejected version leaves virtualDevice off as well, so a bad value starts no virtual
        // amplifier.
        EXPECT_FALSE(line.virtualFirmware.has_value());
        EXPECT_FALSE(line.virtualDevice);
    }
    // The first problem is the one named.
    EXPECT_EQ(app::ParseCommandLine({"--nope", "--virtual-firmware=x"}).error,
              "unrecognized option '--nope'");
}

}  // namespace
