// The log: off without the marker file, the banner with it, one writer at a
// time, truncation of long messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/log.h"
#include "app/startup.h"
#include "testkit/temp_dir.h"

namespace {

// Binary mode keeps the bytes as written, and getline drops each '\n', so a final newline adds no
// empty line.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Matches a bracketed hh:mm:ss.mmm stamp and one space, and captures the message that follows.
const std::regex kStamped(R"(^\[\d\d:\d\d:\d\d\.\d\d\d\] (.*)$)");

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { app::SetLogConsole(false); }
    // Closing the log and turning console output and time stamps back on leaves the next test with
    // the same starting state.
    void TearDown() override {
        app::CloseLog();
        app::SetLogConsole(true);
        app::SetLogTimeStamp(true);
    }
    // A temporary directory that is also the current one, so save.log and savelog.ini are made
    // there.
    testkit::TempWorkingDir mDir;
};

TEST_F(LogTest, WithoutMarkerFileNoLogFileAppears) {
    // Without savelog.ini the log stays closed, and a later Log call creates no file.
    EXPECT_FALSE(app::StartLogIfRequested());
    app::Log("something %d\n", 1);
    EXPECT_FALSE(app::IsLogOpen());
    EXPECT_FALSE(std::filesystem::exists("save.log"));
}

TEST_F(LogTest, WithMarkerFileTheLogOpensWithTheTimeStampedBanner) {
    // An empty savelog.ini is enough to act as the marker.
    std::ofstream("savelog.ini") << "";
    ASSERT_TRUE(app::StartLogIfRequested());
    app::Log("after the banner\n");
    app::CloseLog();

    std::vector<std::string> lines = ReadLines("save.log");
    // Five banner lines taken from the current model record, then the one message; every line
    // carries the stamp.
    ASSERT_EQ(lines.size(), 6u);
    const char* expected[] = {"MODEL_NAME: VTA3300.4-KM", "FW_MODEL_ID: 94", "SW_MODEL_ID: 143",
                              "VERSION: v6.8.16",         "INNER_FW: 1, 32", "after the banner"};
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, kStamped)) << lines[i];
        EXPECT_EQ(match[1].str(), expected[i]);
    }
}

TEST_F(LogTest, ReopeningReplacesAnEarlierFile) {
    // OpenLog truncates: the old contents are gone and only the new line remains.
    std::ofstream("save.log") << "old contents\n";
    ASSERT_TRUE(app::OpenLog("save.log"));
    app::Log("new\n");
    app::CloseLog();
    std::vector<std::string> lines = ReadLines("save.log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("new"), std::string::npos);
}

TEST_F(LogTest, TwoThreadsNeverInterleaveWithinALine) {
    ASSERT_TRUE(app::OpenLog("save.log"));
    const int kLinesPerThread = 2000;
    auto writer = [](char letter) {
        std::string body(60, letter);
        for (int i = 0; i < kLinesPerThread; ++i) {
            app::Log("%s %d\n", body.c_str(), i);
        }
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    a.join();
    b.join();
    app::CloseLog();

    std::vector<std::string> lines = ReadLines("save.log");
    // Two threads each write 2000 lines; every line must be one whole stamped line of a single
    // letter, so neither thread's text ever splits the other's line.
    ASSERT_EQ(lines.size(), 2u * kLinesPerThread);
    const std::regex whole(R"(^\[\d\d:\d\d:\d\d\.\d\d\d\] (a{60}|b{60}) \d+$)");
    for (const std::string& line : lines) {
        ASSERT_TRUE(std::regex_match(line, whole)) << line;
    }
}

TEST_F(LogTest, LongMessagesAreTruncatedNotOverflowed) {
    ASSERT_TRUE(app::OpenLog("save.log"));
    // With time stamps off, the file holds exactly the message text.
    app::SetLogTimeStamp(false);
    std::string narrow(5000, 'n');
    app::Log("%s\n", narrow.c_str());
    std::wstring wide(5000, L'w');
    app::LogW(L"%ls\n", wide.c_str());
    app::Log("end\n");
    app::CloseLog();

    std::ifstream in("save.log", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    // The narrow message is cut to 1023 bytes and the wide one to 1535, both losing their newline;
    // 'end\n' shows that logging goes on normally after a cut.
    EXPECT_EQ(text, std::string(1023, 'n') + std::string(1535, 'w') + "end\n");
}

TEST_F(LogTest, WideMessagesAreWrittenAsUtf8) {
    ASSERT_TRUE(app::OpenLog("save.log"));
    app::SetLogTimeStamp(false);
    // The two wide characters must come out as the six UTF-8 bytes expected below.
    app::LogW(L"Serial %ls %d\n", L"\u4e2d\u6587", 7);
    app::CloseLog();
    std::vector<std::string> lines = ReadLines("save.log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Serial \xE4\xB8\xAD\xE6\x96\x87 7");
}

TEST_F(LogTest, MessagesAreCountedEvenWhileTheLogIsOff) {
    // The count goes up by one for each Log call, whether or not a file is open.
    size_t before = app::LogMessageCount();
    app::Log("not written\n");
    EXPECT_EQ(app::LogMessageCount(), before + 1);
}

}  // namespace

// In a folder another user can write, a link planted at the log's name would
// redirect the writes: it is not followed, and what it points at stays.
TEST_F(LogTest, ALinkPlantedAtTheLogsNameIsNotFollowed) {
    std::ofstream("victim") << "keep\n";
    // A symbolic link named save.log points at victim; the test is skipped where such a link
    // cannot be made.
    TQ_PLANT_LINK_OR_SKIP("victim", "save.log");
    // OpenLog refuses the link, and the Log call after it leaves victim's one line as it was.
    EXPECT_FALSE(app::OpenLog("save.log"));
    app::Log("into the link?\n");
    EXPECT_EQ(ReadLines("victim"), std::vector<std::string>{"keep"});
}
