// Tuning with no amplifier connected, then connecting one: the question, and
// what each answer leaves on the amplifier, in the window and on disk.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "device/dsp_subcommands.h"
#include "device/packet.h"
#include "dialog_driving.h"
#include "main_window_fixture.h"
#include "modal_script.h"
#include "model/profile_file.h"

namespace ui {
namespace {

using testing::MainWindowTest;
using testing::WaitFor;

// Both the answer handed to BoxAnswerer::Expect and the choice of box: kSendMine ticks
// check_box_0, kKeepTheAmplifiers check_box_1.
constexpr int kSendMine = 1;
constexpr int kKeepTheAmplifiers = 2;

class OfflineTuneTest : public MainWindowTest {
protected:
    void Connect() {
        ASSERT_TRUE(StartAndSync());
        // Auto-saves go into the temporary folder; the path needs the trailing slash, and
        // QTemporaryDir deletes the folder with the fixture.
        mWindow->Manager().AutoSaves().SetAutoSaveFolder(mFolder.path().toStdString() + "/");
        QApplication::setActiveWindow(mWindow->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow->Widget()));
    }
    // Disconnects, then tunes output 3 (typing its trim makes it the current
    // output): the trim and a band.
    void TuneOffline() {
        // A box that was answered took the activation; typing needs it back.
        QApplication::setActiveWindow(mWindow->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow->Widget()));
        // The amplifier as it is before disconnecting; every test compares against this snapshot.
        mBefore = Amp();
        // btnConnect toggles the link; here it disconnects, and the wait is for the lost
        // synchronisation.
        testing::dialog::Click(*mWindow, "btnConnect");
        ASSERT_TRUE(WaitFor([&] { return !mWindow->Manager().Context().IsSynchronised(); }, 5000));
        testing::dialog::Type(*mWindow, "edit_ch_volume_3", "-9");
        testing::dialog::Type(*mWindow, "eq_gain_4", "3.5");
        QApplication::processEvents();
        ASSERT_EQ(mWindow->Manager().WorkingProfile().channels[3].gain, -9.0f);
        ASSERT_FLOAT_EQ(mWindow->Manager().WorkingProfile().eqArray(3)[4].eqGain, 3.5f);
        // With no link the edits change only the working profile and mark an offline tune.
        ASSERT_TRUE(Amp() == mBefore) << "nothing reaches an amplifier that is not connected";
        ASSERT_TRUE(mWindow->Manager().Tuning().HasOfflineTune());
    }
    // Connects again and answers the question.
    void ConnectAndAnswer(int answer) {
        // Cleared so that AllSets counts only what reconnecting sends.
        mDemo.amplifier->ClearReceived();
        testing::BoxAnswerer boxes(mWindow.get());
        boxes.Expect(answer, {answer == kSendMine ? "check_box_0" : "check_box_1", "confirm_btn"},
                     [] { return testing::TopModalWindow() != nullptr; });
        testing::dialog::Click(*mWindow, "btnConnect");
        // Waits for the box to be answered, the link to sync again and the loading window to go
        // away, in any order.
        ASSERT_TRUE(WaitFor([&] {
            return boxes.Answered(1) && mWindow->Manager().Context().IsSynchronised() &&
                   !mWindow->IsLoadingShown();
        }));
        ASSERT_TRUE(WaitQueueIdle());
        EXPECT_TRUE(boxes.Saw(toolkit::Translate("${offline_tune_question}")));
        // Either answer ends the offline tune.
        EXPECT_FALSE(mWindow->Manager().Tuning().HasOfflineTune());
    }
    // Counts every CMD_DSP report with OP_SET at byte 6, whatever its subcommand.
    size_t AllSets() {
        size_t sets = 0;
        for (const auto& report : mDemo.amplifier->ReceivedReports()) {
            sets +=
                report.size() > 6 && report[4] == device::CMD_DSP && report[6] == device::OP_SET;
        }
        return sets;
    }

    QTemporaryDir mFolder;
    virtual_device::AmplifierState mBefore;
};

TEST_F(OfflineTuneTest, SendingMyTuneSendsOnlyWhatDiffers) {
    Connect();
    TuneOffline();
    ConnectAndAnswer(kSendMine);
    // The difference goes behind the loading window, which opens from a message.
    ASSERT_TRUE(WaitFor(
        [&] {
            const virtual_device::AmplifierState amp = Amp();
            // Typing -9 becomes trim attenuation 9 with 0 hundredths; band 4 is only checked to
            // differ, since its exact encoding is not tested here.
            return amp.channels[3].trimAttenuation == 9 &&
                   amp.channels[3].eq[4] != mBefore.channels[3].eq[4];
        },
        5000));
    ASSERT_TRUE(WaitFor([&] { return !mWindow->IsLoadingShown(); }, 5000));
    virtual_device::AmplifierState expected = mBefore;
    expected.channels[3].trimAttenuation = 9;
    expected.channels[3].trimHundredths = 0;
    const virtual_device::AmplifierState now = Amp();
    // Band 4 is taken from the amplifier so the comparison checks that nothing else changed.
    expected.channels[3].eq[4] = now.channels[3].eq[4];
    EXPECT_TRUE(now == expected) << "the rest of the amplifier is as it was";
    EXPECT_NE(now.channels[3].eq[4], mBefore.channels[3].eq[4]);
    // Exactly two sets, for the two values that differ from the amplifier.
    EXPECT_EQ(AllSets(), 2u) << "one trim and one band";
    EXPECT_EQ(Control("edit_ch_volume_3").Text(), "-9dB");
    EXPECT_FALSE(mWindow->Manager().Tuning().CanUndo())
        << "the amplifier's state starts a new history";
}

TEST_F(OfflineTuneTest, KeepingTheAmplifiersSendsNothingAndKeepsMyTuneInAFile) {
    Connect();
    TuneOffline();
    ConnectAndAnswer(kKeepTheAmplifiers);
    // The amplifier is the snapshot, nothing was set, and the window shows the amplifier's trim
    // rather than -9dB.
    EXPECT_TRUE(Amp() == mBefore);
    EXPECT_EQ(AllSets(), 0u);
    EXPECT_NE(Control("edit_ch_volume_3").Text(), "-9dB");
    auto kept = std::make_unique<model::Profile>();
    // The tune made offline is still in the file named by OfflineTuneFile.
    ASSERT_TRUE(model::ProfileFile().readSceneProfile(mWindow->Manager().Tuning().OfflineTuneFile(),
                                                      *kept, false));
    EXPECT_EQ(kept->channels[3].gain, -9.0f);
    EXPECT_FLOAT_EQ(kept->eqArray(3)[4].eqGain, 3.5f);
}

TEST_F(OfflineTuneTest, ClosingWithNoTuneMadeOfflineWritesNoFile) {
    Connect();
    // The path is taken before closing so existence can be checked after.
    const std::string file = mWindow->Manager().Tuning().OfflineTuneFile();
    mWindow->CloseProgram();  // connected, no tune made offline: no file
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(OfflineTuneTest, ClosingTheProgramAfterTuningOfflineKeepsTheTune) {
    Connect();
    TuneOffline();
    mWindow->CloseProgram();
    auto kept = std::make_unique<model::Profile>();
    ASSERT_TRUE(model::ProfileFile().readSceneProfile(mWindow->Manager().Tuning().OfflineTuneFile(),
                                                      *kept, false));
    EXPECT_EQ(kept->channels[3].gain, -9.0f);
    EXPECT_FLOAT_EQ(kept->eqArray(3)[4].eqGain, 3.5f);
    // Once written at close, the tune no longer counts as an offline tune.
    EXPECT_FALSE(mWindow->Manager().Tuning().HasOfflineTune());
}

// The user closes the window: the tune made offline is written first, and
// the box names the file it is in.
TEST_F(OfflineTuneTest, ClosingTheWindowAfterTuningOfflineSaysWhereTheTuneIsKept) {
    Connect();
    TuneOffline();
    testing::BoxAnswerer boxes(mWindow.get());
    // The box is answered 1 by clicking confirm_btn.
    boxes.Expect(1, {"confirm_btn"});
    testing::dialog::Click(*mWindow, "closebtn");
    ASSERT_TRUE(WaitFor([&] { return boxes.Answered(1); }));
    const std::string file = mWindow->Manager().Tuning().OfflineTuneFileShown();
    EXPECT_TRUE(std::filesystem::path(file).is_absolute()) << file;
    ASSERT_EQ(boxes.Texts().size(), 1u);
    // The single box's text contains the absolute path of the file, which holds the tune.
    EXPECT_NE(boxes.Texts()[0].find(file), std::string::npos) << boxes.Texts()[0];
    auto kept = std::make_unique<model::Profile>();
    ASSERT_TRUE(model::ProfileFile().readSceneProfile(file, *kept, false));
    EXPECT_EQ(kept->channels[3].gain, -9.0f);
}

TEST_F(OfflineTuneTest, ATuneUndoneOfflineToTheAmplifiersAsksNothing) {
    Connect();
    TuneOffline();
    // Two undos take back the band and then the trim, so the working profile matches the amplifier
    // again.
    Keys(Qt::Key_Z, Qt::ControlModifier);
    Keys(Qt::Key_Z, Qt::ControlModifier);
    // No answer is expected; the answerer only records boxes, and none must appear.
    testing::BoxAnswerer boxes(mWindow.get());
    testing::dialog::Click(*mWindow, "btnConnect");
    ASSERT_TRUE(WaitFor([&] {
        return mWindow->Manager().Context().IsSynchronised() && !mWindow->IsLoadingShown();
    }));
    Idle();
    EXPECT_TRUE(boxes.Texts().empty()) << "the tune is the amplifier's again";
    EXPECT_TRUE(Amp() == mBefore);
}

}  // namespace
}  // namespace ui
