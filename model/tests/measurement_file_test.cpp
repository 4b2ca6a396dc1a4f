// Measurement files as room-measurement programs write them, and the files
// that are refused whole, naming the line that could not be read.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>

#include "model/measurement_file.h"
#include "testkit/temp_dir.h"

namespace model {
namespace {

using namespace std::string_view_literals;

// Every case must yield the same three points, 20, 1000 and 20000 Hz at 78.25, 85 and 80.5 dB. The
// cases differ only in how the export spells them: comment markers, tabs, commas or semicolons
// between fields, a CRLF line ending, decimal commas, a header row of column names, exponents and
// a leading plus sign, and a last line with no newline.
TEST(MeasurementFile, ReadsEveryVariantOfTheExports) {
    struct Case {
        const char* name;
        const char* text;
        // Whether the export carries a third column. Only then is phaseDeg compared, and only then
        // must HasPhase report true.
        bool phase;
    };
    const Case cases[] = {
        {"text export with phase",
         "* Measurement data measured by a room program\n"
         "* Source: mic, 1/48 octave\n"
         "* Freq(Hz) SPL(dB) Phase(degrees)\n"
         "20.000\t78.25\t-12.5\n"
         "1000.0\t85.00\t45.0\r\n"
         "20000\t80.5\t-170\n",
         true},
        {"FRD with hash comments, two columns", "# FRD\n  20 78.25\n1000 85\n20000 80.5\n\n",
         false},
        {"commas between fields", "20,78.25,-12.5\n1000,85,45\n20000,80.5,-170\n", true},
        {"semicolons and decimal commas",
         "\xEF\xBB\xBF"
         "20;78,25;-12,5\n1000;85;45\n20000;80,5;-170\n",
         true},
        {"a header of column names", "Freq(Hz) SPL(dB)\n20 78.25\n1000 85\n20000 80.5\n", false},
        {"exponents and signs", "2e1 +78.25\n1.0E3 85\n2e4 80.5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeasurementRead read = ParseMeasurementText(c.text);
        // ASSERT ends this case on a refusal, and the streamed line number and line text show
        // which line the parser could not read.
        ASSERT_EQ(read.error, MeasurementError::None) << read.lineNumber << ": " << read.lineText;
        EXPECT_EQ(read.measurement.hz, (std::vector<double>{20.0, 1000.0, 20000.0}));
        EXPECT_EQ(read.measurement.db, (std::vector<double>{78.25, 85.0, 80.5}));
        EXPECT_EQ(read.measurement.HasPhase(), c.phase);
        if (c.phase) {
            EXPECT_EQ(read.measurement.phaseDeg, (std::vector<double>{-12.5, 45.0, -170.0}));
        }
    }
}

TEST(MeasurementFile, RefusesAWholeFileNamingTheLineItCouldNotRead) {
    struct Case {
        std::string_view text;
        MeasurementError error;
        int line;
        const char* lineText;
    };
    const Case cases[] = {
        {"20 78\n1000 eighty\n20000 80\n", MeasurementError::BadLine, 2, "1000 eighty"},
        {"20 78\n1000\n20000 80\n", MeasurementError::BadLine, 2, "1000"},
        {"20 78 1 2\n", MeasurementError::BadLine, 1, "20 78 1 2"},
        {"20 78 -10\n1000 85\n20000 80 5\n", MeasurementError::MixedColumns, 2, "1000 85"},
        {"20 78\n1000 85\n500 80\n", MeasurementError::NotRising, 3, "500 80"},
        {"20 78\n20 79\n40 80\n", MeasurementError::NotRising, 2, "20 79"},
        {"0 78\n1000 85\n20000 80\n", MeasurementError::OutOfRange, 1, "0 78"},
        {"20 78\n1000 nan\n20000 80\n", MeasurementError::BadLine, 2, "1000 nan"},
        {"20 78\n1000 1e400\n20000 80\n", MeasurementError::BadLine, 2, "1000 1e400"},
        {"20 78\n1000 900\n20000 80\n", MeasurementError::OutOfRange, 2, "1000 900"},
        {"* nothing but comments\n\n# here\n", MeasurementError::Empty, 0, ""},
        {"20 78\n1000 85\n", MeasurementError::TooFewPoints, 0, ""},
        {"20 78\n\x01\x02\x00 85\n"sv, MeasurementError::Binary, 0, ""},
        {"20 78\n1000 \xC3\n", MeasurementError::Binary, 0, ""},
    };
    for (const Case& c : cases) {
        // These cases have no names, so the input text itself labels a failure.
        SCOPED_TRACE(c.text);
        const MeasurementRead read = ParseMeasurementText(c.text);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.lineNumber, c.line);
        EXPECT_EQ(read.lineText, c.lineText);
        // A refusal keeps none of the points, not even those read before the bad line.
        EXPECT_TRUE(read.measurement.hz.empty()) << "nothing of a refused file is kept";
        // Each kind of refusal here must map to a message key.
        EXPECT_NE(measurementErrorKey(read.error), nullptr);
    }
}

// Exports head their points with comments that carry numbers ("# 1/48 oct,
// 2024-05-01"); a file holds as many points as the limit and no more.
TEST(MeasurementFile, CommentsWithNumbersAreSkippedAndThePointLimitHolds) {
    const MeasurementRead commented = ParseMeasurementText(
        "# Smoothing 1/48 octave, 2024-05-01 12:30\n"
        "* Freq(Hz) SPL(dB) 3 columns\n20 78\n1000 85\n20000 80\n");
    EXPECT_EQ(commented.error, MeasurementError::None) << commented.lineText;
    EXPECT_EQ(commented.measurement.hz.size(), 3u);

    std::string points;
    // The frequencies rise by 0.1 Hz from 20. std::to_string prints six decimals, so for example i
    // = 1 gives "20.100000 80", and every line stays distinct and rising.
    for (size_t i = 0; i < model::kMaxMeasurementPoints; ++i) {
        points += std::to_string(20.0 + 0.1 * static_cast<double>(i)) + " 80\n";
    }
    // Exactly kMaxMeasurementPoints points are accepted. One more line, added at 104, turns the
    // same text into TooManyPoints.
    EXPECT_EQ(ParseMeasurementText(points).measurement.hz.size(), model::kMaxMeasurementPoints);
    points += "30000 80\n";
    EXPECT_EQ(ParseMeasurementText(points).error, MeasurementError::TooManyPoints);
}

TEST(MeasurementFile, ReadsFilesAndRefusesWhatIsNoMeasurementFile) {
    testkit::TempDir dir;
    const std::filesystem::path good = dir / "left tweeter.frd";
    // The temporary ofstream is destroyed at the end of this statement, which flushes and closes
    // the file before it is read.
    std::ofstream(good) << "* FRD\n20 78\n1000 85\n20000 80\n";
    EXPECT_EQ(ReadMeasurementFile(good).measurement.hz.size(), 3u);
    EXPECT_EQ(ReadMeasurementFile(dir / "missing.txt").error, MeasurementError::CannotOpen);
    // Passing the directory itself is also reported as CannotOpen.
    EXPECT_EQ(ReadMeasurementFile(dir.path()).error, MeasurementError::CannotOpen);
    const std::filesystem::path huge = dir / "huge.txt";
    // The file is one byte past the limit. It holds a single one-column line, which would
    // otherwise be BadLine, so the expected TooLarge shows that size is judged before content.
    std::ofstream(huge) << std::string(kMaxMeasurementFileBytes + 1, '1');
    EXPECT_EQ(ReadMeasurementFile(huge).error, MeasurementError::TooLarge);
}

}  // namespace
}  // namespace model
