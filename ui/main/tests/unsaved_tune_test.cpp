// The tune not kept anywhere: the top bar's mark follows the working tune
// against the last file saved or loaded and the last scene stored, and
// closing the window asks, each answer doing what it says.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <filesystem>
#include <memory>
#include <string>

#include "dialog_driving.h"
#include "main_window_fixture.h"
#include "model/profile_file.h"
#include "testkit/temp_dir.h"

namespace ui {
namespace {

using testing::MainWindowTest;
using testing::WaitFor;

// Each test starts with the window active and its hooks replaced: the file chooser counts its uses
// and answers, and closing only sets a flag.
class UnsavedTuneTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        mWindow->SetFileChooser([this](const controller::FileDialogRequest& request) {
            ++mFileDialogs;
            // A save request gets mChosen, so clearing mChosen acts as a cancelled file dialog;
            // any other request gets an empty path.
            return request.save ? mChosen : std::string();
        });
        mWindow->SetOnClosed([this] { mClosed = true; });
        StartActive();
    }
    // The top bar's mark, which the window's title always agrees with.
    bool MarkShown() {
        const bool shown = Control("unsaved_mark").Visible();
        EXPECT_EQ(shown, mWindow->Widget()->isWindowModified()) << "the mark and the title differ";
        return shown;
    }
    void MuteOutput(int output) {
        // Mutes by clicking the channel's mute button, a change to the working tune that the mark
        // must follow.
        qobject_cast<QAbstractButton*>(Control("ch_mute_" + std::to_string(output)).Widget())
            ->click();
        Idle();
    }
    // The window's close button, the question answered with `button`; a
    // file written is told in a second box.
    void CloseAnswering(const std::string& button, bool fileWritten = false) {
        // Box 0 is the close question, answered with the given button; box 1, when it comes, is
        // the note that the file was written.
        testing::BoxAnswerer boxes(mWindow.get());
        boxes.Expect(0, {button});
        boxes.Expect(1);
        testing::dialog::Click(*mWindow, "closebtn");
        // Waits for two answered boxes when a file is written, and for one otherwise.
        ASSERT_TRUE(WaitFor([&] { return boxes.Answered(fileWritten ? 2 : 1); }));
        QApplication::processEvents();
        ASSERT_EQ(boxes.Texts().size(), fileWritten ? 2u : 1u);
        EXPECT_EQ(boxes.Texts()[0], toolkit::Translate("${unsaved_close_tips}"));
    }
    std::unique_ptr<model::Profile> Saved() {
        auto saved = std::make_unique<model::Profile>();
        // Fails the test when mChosen cannot be read as a scene profile.
        EXPECT_TRUE(model::ProfileFile().readSceneProfile(mChosen, *saved, false));
        return saved;
    }

    testkit::TempWorkingDir mDir;
    // Declared after mDir, so mDir already exists when this path is built from it.
    std::string mChosen = (mDir.path() / "tune.spf").string();
    int mFileDialogs = 0;
    bool mClosed = false;
};

TEST_F(UnsavedTuneTest, TheMarkFollowsTheTuneAgainstTheFileLastSaved) {
    EXPECT_FALSE(MarkShown()) << "the tune just read is the amplifier's";
    MuteOutput(2);
    EXPECT_TRUE(MarkShown());
    testing::SaveScreenshot(*mWindow, "main_unsaved_mark");
    testing::BoxAnswerer boxes(mWindow.get());
    boxes.Expect(1);  // "saved"
    // Ctrl+S asks for a file once; the chooser gives mChosen, and a box reports the save.
    Keys(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(mFileDialogs, 1);
    ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }));
    EXPECT_FALSE(MarkShown()) << "saved to " << mChosen;
    // Ctrl+Z undoes the mute and Ctrl+Shift+Z redoes it; the mark compares the tune with the
    // file's, not with the last step.
    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(MarkShown()) << "the undo took the tune away from the file's";
    Keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(MarkShown()) << "the redo made it the file's again";
}

// With the tune just read from the amplifier, the close button closes at once and shows no box.
TEST_F(UnsavedTuneTest, ClosingWithAKeptTuneAsksNothing) {
    testing::BoxAnswerer boxes(mWindow.get());
    testing::dialog::Click(*mWindow, "closebtn");
    ASSERT_TRUE(WaitFor([&] { return mClosed; }));
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(UnsavedTuneTest, CancelKeepsTheProgramOpenAndWritesNothing) {
    MuteOutput(2);
    CloseAnswering("cancel_btn");
    EXPECT_FALSE(mClosed);
    EXPECT_EQ(mFileDialogs, 0);
    // No file dialog came and no file exists, so cancelling wrote nothing.
    EXPECT_FALSE(std::filesystem::exists(mChosen));
    EXPECT_TRUE(MarkShown());
}

TEST_F(UnsavedTuneTest, DontSaveClosesWithoutAFile) {
    MuteOutput(2);
    // third_btn is the answer that closes without saving.
    CloseAnswering("third_btn");
    EXPECT_TRUE(WaitFor([&] { return mClosed; }));
    EXPECT_EQ(mFileDialogs, 0);
    EXPECT_FALSE(std::filesystem::exists(mChosen));
}

TEST_F(UnsavedTuneTest, SaveWritesTheTuneThenCloses) {
    MuteOutput(2);
    CloseAnswering("confirm_btn", true);
    EXPECT_TRUE(WaitFor([&] { return mClosed; }));
    EXPECT_EQ(mFileDialogs, 1);
    EXPECT_EQ(Saved()->channels[2].mute, mWindow->Manager().WorkingProfile().channels[2].mute);
    // The two channels can differ in the file only if the clicked mute was written to it.
    EXPECT_NE(Saved()->channels[2].mute, Saved()->channels[1].mute) << "the mute is in the file";
}

TEST_F(UnsavedTuneTest, SaveWithTheFileDialogCancelledStaysOpen) {
    MuteOutput(2);
    // An empty path from the chooser stands for a cancelled save dialog.
    mChosen.clear();
    CloseAnswering("confirm_btn");
    EXPECT_EQ(mFileDialogs, 1);
    EXPECT_FALSE(mClosed);
    // Nothing was saved, so the window stays open and the mark stays shown.
    EXPECT_TRUE(MarkShown());
}

}  // namespace
}  // namespace ui
