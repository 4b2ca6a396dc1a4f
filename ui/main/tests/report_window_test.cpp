// The tune report through the running main window: the scene menu's item
// opens the report window, the note typed there and the amplifier's values
// are in the PDF written, in the program's language; Cancel and a report
// that cannot be written leave no file, and nothing reaches the amplifier.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "dialog_driving.h"
#include "main_window_fixture.h"
#include "model/filter_import_summary.h"
#include "testkit/pdf_words.h"
#include "testkit/temp_dir.h"
#include "toolkit/popup_menu.h"

namespace ui {
namespace {

using testing::MainWindowTest;
using namespace testing::dialog;

class ReportWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (std::system("pdftotext -v > /dev/null 2>&1") != 0) {
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        }
        StartActive();
        mWindow->SetFileChooser([this](const controller::FileDialogRequest& request) {
            ++mAsked;
            EXPECT_EQ(request.defaultExtension, "pdf");
            return mChosen.string();
        });
        Idle();
        mDemo.amplifier->ClearReceived();
    }
    void TearDown() override {
        ChooseFromMenu("btn_option", "option_item_language_en");
        MainWindowTest::TearDown();
    }
    // The report window from the scene menu, handled by `act`.
    void InReportWindow(const std::function<void(toolkit::Window&)>& act) {
        EXPECT_TRUE(testing::InModalWindow(
            "reportwnd", [&] { ChooseFromMenu("btn_scene", "scene_item_tune_report"); }, act));
        Idle();
    }
    // Saves, and answers the box that says where the report went.
    void Save(toolkit::Window& window) {
        EXPECT_TRUE(testing::InModalWindow(
            "msgwnd", [&] { Click(window, "save_btn"); },
            [&](toolkit::Window& box) {
                mSaidSaved = toolkit::Translate(Text(box, "MessageText"));
                box.Close(1);
            }));
    }
    static void TypeNote(toolkit::Window& window, const QString& text) {
        auto* box = qobject_cast<QPlainTextEdit*>(Widget(window, "report_note"));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QTest::keyClicks(box, text);
    }
    // The PDF's text with its runs of white space made single spaces.
    std::string ReportText() {
        const std::filesystem::path text = mDir.path() / "report.txt";
        const std::string command =
            "pdftotext -enc UTF-8 '" + mChosen.string() + "' '" + text.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(text);
        const std::string raw{std::istreambuf_iterator<char>(in), {}};
        return std::regex_replace(raw, std::regex("\\s+"), " ");
    }
    bool NothingSent() { return mDemo.amplifier->ReceivedReports().empty(); }

    testkit::TempDir mDir;
    std::filesystem::path mChosen = mDir.path() / "customer.pdf";
    int mAsked = 0;
    std::string mSaidSaved;
};

TEST_F(ReportWindowTest, TheNoteTypedAndTheAmplifiersValuesAreInTheReport) {
    const model::Profile& profile = mWindow->Manager().WorkingProfile();
    mWindow->Manager().RenameOutput(3, "Door woofer L");
    InReportWindow([&](toolkit::Window& window) {
        TypeNote(window, "Doors damped");
        QTest::keyClick(Widget(window, "report_note"), Qt::Key_Return);
        TypeNote(window, "Sub phase set by ear");
        Save(window);
    });
    EXPECT_EQ(mAsked, 1);
    EXPECT_EQ(mSaidSaved,
              model::FillInValues(toolkit::Translate("${report_saved}"), {mChosen.string()}));
    ASSERT_TRUE(std::filesystem::exists(mChosen));
    const std::string text = ReportText();
    EXPECT_NE(text.find("Installer's note Doors damped Sub phase set by ear"), std::string::npos)
        << text;
    EXPECT_NE(text.find("AMP-UI"), std::string::npos) << "the serial number";
    EXPECT_NE(text.find("Output 4 Door woofer L"), std::string::npos) << "the output's name";
    for (int c = 0; c < 10; ++c) {
        char delay[24];
        std::snprintf(delay, sizeof delay, "Delay %.3f ms", profile.channels[c].delay);
        EXPECT_NE(text.find(delay), std::string::npos) << delay;
    }
    EXPECT_TRUE(NothingSent());
    EXPECT_EQ(testkit::FilesLeftBeside(mChosen), 0u);
}

TEST_F(ReportWindowTest, CancelWritesNothingAndSendsNothing) {
    InReportWindow([&](toolkit::Window& window) {
        TypeNote(window, "Not for this customer");
        Click(window, "cancel_btn");
    });
    EXPECT_EQ(mAsked, 0);
    EXPECT_TRUE(std::filesystem::is_empty(mDir.path()));
    EXPECT_TRUE(NothingSent());
}

TEST_F(ReportWindowTest, TheReportIsInTheProgramsLanguage) {
    ChooseFromMenu("btn_option", "option_item_language_de");
    InReportWindow([&](toolkit::Window& window) { Save(window); });
    std::string text = ReportText();
    EXPECT_NE(text.find("Abstimmungsbericht"), std::string::npos) << text;
    EXPECT_NE(text.find("Ausgang 1 CH1"), std::string::npos);
    EXPECT_NE(text.find("Seite 1 von"), std::string::npos);
    EXPECT_EQ(text.find("Output"), std::string::npos);

    // The units too: a Russian report says "мс", "см" and "дБ".
    ChooseFromMenu("btn_option", "option_item_language_ru");
    InReportWindow([&](toolkit::Window& window) { Save(window); });
    text = ReportText();
    EXPECT_NE(text.find(" мс ("), std::string::npos) << text;
    EXPECT_NE(text.find(" см)"), std::string::npos);
    EXPECT_NE(text.find(" дБ"), std::string::npos);
    EXPECT_EQ(text.find(" ms"), std::string::npos);
    EXPECT_EQ(text.find(" dB "), std::string::npos);
}

// Whether a word is set in Chinese characters: their font stands taller
// than the Latin and Cyrillic one at the same size.
bool IsChinese(const std::string& word) {
    return QString::fromStdString(word).front().unicode() >= 0x2E80;
}

// A customer's report in every language: no key left untranslated, every
// column header of the band tables and the mixer at the table's own size
// (none made smaller to fit), and the mixer naming each output whole, with
// its number, however long the installer's name.
TEST_F(ReportWindowTest, EveryHeaderIsSetWholeAndEveryNameReadsWholeInEveryLanguage) {
    mWindow->Manager().RenameOutput(0, "Door woofer left front A");
    mWindow->Manager().RenameOutput(1, "Дверной НЧ левый передни");
    mWindow->Manager().RenameOutput(2, "左前门低音扬声器与高音单元组合测试名称一二三四五");
    mWindow->Manager().RenameOutput(3, "Türlautsprecher links vo");
    for (const char* language : {"en", "cn", "ru", "de"}) {
        SCOPED_TRACE(language);
        ChooseFromMenu("btn_option", std::string("option_item_language_") + language);
        InReportWindow([&](toolkit::Window& window) { Save(window); });
        const std::string text = ReportText();
        EXPECT_EQ(text.find("${"), std::string::npos) << text;
        for (const char* named :
             {"CH1 \u00B7 Door woofer left front A", "CH2 \u00B7 Дверной НЧ левый передни",
              "CH4 \u00B7 Türlautsprecher links vo"}) {
            EXPECT_NE(text.find(named), std::string::npos) << named << " in " << text;
        }
        // Each header row: the words level with the frequency column's and
        // the mixer's first header, of one height in each script.
        const std::vector<testkit::PdfWord> words = testkit::PdfWords(mChosen);
        std::vector<std::string> firsts;
        for (const char* key : {"${report_frequency}", "${report_mixer_output}"}) {
            const std::string header = toolkit::Translate(key);
            firsts.push_back(header.substr(0, header.find(' ')));
        }
        // The headings ("Output 1") use the first word too, larger.
        const auto height = [](const testkit::PdfWord& word) { return word.Height(); };
        std::map<std::string, double> cellHeight;
        for (const testkit::PdfWord& word : words) {
            if (std::find(firsts.begin(), firsts.end(), word.text) != firsts.end()) {
                auto [at, added] = cellHeight.emplace(word.text, height(word));
                at->second = std::min(at->second, height(word));
            }
        }
        int rows = 0;
        for (const testkit::PdfWord& first : words) {
            if (!cellHeight.contains(first.text) || height(first) > cellHeight[first.text] * 1.01) {
                continue;
            }
            ++rows;
            for (const testkit::PdfWord& word : words) {
                if (word.page == first.page && std::abs(word.Middle() - first.Middle()) < 1.0 &&
                    IsChinese(word.text) == IsChinese(first.text)) {
                    EXPECT_NEAR(height(word), height(first), 0.01 * height(first))
                        << "\"" << word.text << "\" beside \"" << first.text << "\" on page "
                        << first.page;
                }
            }
        }
        EXPECT_GE(rows, 2) << "a band table and the mixer";
        // The mixer's rows: a named output's title as large as an unnamed one's.
        std::map<std::string, double> titles;
        for (const testkit::PdfWord& word : words) {
            titles[word.text] = height(word);
        }
        for (const char* named : {"CH1", "CH2", "CH3", "CH4"}) {
            EXPECT_NEAR(titles[named], titles["CH5"], 0.01 * titles["CH5"]) << named;
        }
    }
}

TEST_F(ReportWindowTest, AReportThatCannotBeWrittenSaysWhyAndLeavesNoFile) {
    mChosen = mDir.path() / "no such folder" / "customer.pdf";
    std::string told;
    InReportWindow([&](toolkit::Window& window) {
        EXPECT_TRUE(testing::InModalWindow(
            "msgwnd", [&] { Click(window, "save_btn"); },
            [&](toolkit::Window& box) {
                told = toolkit::Translate(Text(box, "MessageText"));
                box.Close(1);
            }));
        EXPECT_TRUE(window.IsRunningModal()) << "the window stays for another try";
        Click(window, "cancel_btn");
    });
    EXPECT_NE(told.find(mChosen.string()), std::string::npos) << told;
    EXPECT_TRUE(std::filesystem::is_empty(mDir.path()));
    EXPECT_TRUE(NothingSent());
}

}  // namespace
}  // namespace ui
