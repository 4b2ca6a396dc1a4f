// The main window without a screen: its page of controls (the test kit's),
// user-interface services that record what they are asked and answer as the
// test says, and posted messages that queue up until the test pumps them
// through the same handling the main window uses.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "controller/core/ui_services.h"
#include "controller/equalizer_manager.h"
#include "controller/posted_messages.h"
#include "fake_chart.h"
#include "platform/message_post.h"
#include "testkit/fake_controls.h"
#include "testkit/queue_sink.h"
#include "testkit/wait.h"
#include "toolkit/control_access.h"

namespace test_support {

using testkit::FakeControl;
using testkit::FakePage;

class FakeUi final : public controller::UiServices {
public:
    void ShowMessage(const std::string& title, const std::string& text) override {
        mMessages.push_back(title + "|" + text);
    }
    void ShowDeviceWait(const std::string& what, int secondsLeft, int totalSeconds) override {
        mDeviceWaits.push_back(what + " " + std::to_string(secondsLeft) + "/" +
                               std::to_string(totalSeconds));
    }
    std::string Translate(const std::string& text) override {
        if (text == "${device_plugout}") {
            return "%s was unplugged";
        }
        if (text == "${link_pairs_tips}") {
            return "link %s?";
        }
        if (text == "${link_copy_from}") {
            return "from %s";
        }
        if (text == "${ui_speaker_delay_tip}") {
            return "CH%d %s in %s";
        }
        if (text == "${dsp_fw_new_tips}") {
            return "device %d.%d newer than %d.%d";
        }
        if (text == "${update_tips}") {
            return "device %d.%d older than %d.%d, update?";
        }
        if (text == "${update_no_builtin_fw}") {
            return "device %d.%d older than %d.%d, no firmware carried";
        }
        return text;
    }
    void ShowLoading() override { ++mLoadingShown; }
    void HideLoading() override { ++mLoadingHidden; }
    void ShowProgress(int done, int total) override { mProgress.emplace_back(done, total); }
    // The file the test chose (empty: the user cancelled); every request is kept.
    std::string ChooseFile(const controller::FileDialogRequest& request) override {
        mFileRequests.push_back(request);
        return mChosenFile;
    }
    bool Confirm(const std::string& title, const std::string& text) override {
        mAsked.push_back(title + "|" + text);
        if (mAnswers.empty()) {
            return true;
        }
        const bool answer = mAnswers.front();
        mAnswers.pop_front();
        return answer;
    }
    int AskTwoChoices(const std::string& title, const std::string& text, const std::string& first,
                      const std::string& second) override {
        mAsked.push_back(title + "|" + text + "|" + first + "|" + second);
        if (mChoices.empty()) {
            return 0;
        }
        const int answer = mChoices.front();
        mChoices.pop_front();
        return answer;
    }
    int AskWithButtons(const std::string& title, const std::string& text,
                       const std::array<std::string, 3>& labels) override {
        mAsked.push_back(title + "|" + text + "|" + labels[0] + "|" + labels[1] + "|" + labels[2]);
        if (mButtons.empty()) {
            return 0;
        }
        const int answer = mButtons.front();
        mButtons.pop_front();
        return answer;
    }
    // What the import window would offer; answered as the test says.
    model::FilterImportChoice AskToApplyFilters(const model::FilterImportOffer& offer) override {
        mFilterOffers.push_back(offer);
        return mFilterChoice;
    }
    // The fit the window would show, fitted again with other settings when
    // the test says so; applied when it says so.
    bool AskToApplyEqFit(controller::EqFitSummary& summary,
                         const controller::EqFitRefit& refit) override {
        if (mRefitWith) {
            summary.settings = *mRefitWith;
            refit(summary);
        }
        mFitSummaries.push_back(summary);
        return mApplyFit;
    }
    void OpenPreferenceWindow() override { mMessages.push_back("preference window"); }
    void OpenMemoryWindow() override { mMessages.push_back("memory window"); }
    void OpenPowerOffDelayWindow() override { mMessages.push_back("power-off delay window"); }
    void OpenMixerWindow() override {
        ++mMixerWindowsOpened;
        if (mInMixerWindow) {
            mInMixerWindow();
        }
    }
    void CloseMixerWindow() override { ++mMixerCloses; }
    controller::EqChart* Chart() override { return &mChart; }
    int RunForceUpdateWindow(const std::string& mcuImage, const std::string& flashImage) override {
        mForceUpdateWindows.emplace_back(mcuImage, flashImage);
        if (mInForceUpdateWindow) {
            return mInForceUpdateWindow(mcuImage, flashImage);
        }
        return 0;
    }
    bool ResumeForceUpdate() override {
        ++mForceUpdateResumes;
        return !mForceUpdateWindows.empty();
    }
    int RunUpdateFwWindow() override {
        mMessages.push_back("firmware update window");
        if (mInUpdateFwWindow) {
            mInUpdateFwWindow();
        }
        return 0;
    }
    void CloseUpdateFwWindow() override { ++mUpdateFwCloses; }
    void OpenSceneWindow(controller::SceneWindowMode mode) override {
        mSceneWindows.push_back(mode);
        if (mInSceneWindow) {
            mInSceneWindow(mode);
        }
    }

    void OpenNoiseGateWindow() override { mMessages.push_back("noise gate window"); }
    void OpenNoiseThresholdWindow() override { mMessages.push_back("noise threshold window"); }

    std::vector<std::string> mMessages;
    std::vector<std::string> mDeviceWaits;  // what, seconds left / in all
    std::vector<std::string> mAsked;        // every confirmation asked
    std::deque<bool> mAnswers;              // the user's answers, in order; yes when none left
    std::deque<int> mChoices;               // two-choice answers, in order; cancel when none left
    std::deque<int> mButtons;               // three-button answers, in order; cancel when none left
    std::vector<controller::SceneWindowMode> mSceneWindows;  // every scene window opened
    // What the user does while the scene window is open.
    std::function<void(controller::SceneWindowMode)> mInSceneWindow;
    int mMixerWindowsOpened = 0;
    int mMixerCloses = 0;  // every close from outside, open or not
    // What the user does while the mixer window is open.
    std::function<void()> mInMixerWindow;
    FakeChart mChart;
    int mLoadingShown = 0;
    int mLoadingHidden = 0;
    std::vector<std::pair<int, int>> mProgress;  // every progress shown, in order
    std::string mChosenFile;
    std::vector<model::FilterImportOffer> mFilterOffers;
    model::FilterImportChoice mFilterChoice;
    std::vector<controller::EqFitSummary> mFitSummaries;
    std::optional<controller::EqFitSettings> mRefitWith;
    bool mApplyFit = false;
    // Every forced-update window opened, with its two image files, and what
    // happens while it is open (it returns the window's result).
    std::vector<std::pair<std::string, std::string>> mForceUpdateWindows;
    std::function<int(const std::string&, const std::string&)> mInForceUpdateWindow;
    int mForceUpdateResumes = 0;
    std::function<void()> mInUpdateFwWindow;
    int mUpdateFwCloses = 0;  // every close from outside, open or not
    std::vector<controller::FileDialogRequest> mFileRequests;
};

using testkit::QueueSink;

// Handles queued messages as the main window would, until `done` holds or
// the time runs out; returns whether `done` held.
inline bool PumpUntil(QueueSink& sink, controller::EqualizerManager& manager,
                      controller::UiServices& ui, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        platform::PostedMessage message;
        bool any = false;
        while (sink.Take(&message)) {
            controller::HandlePostedMessage(manager, ui, message);
            any = true;
        }
        if (done()) {
            return true;
        }
        if (!any) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return done();
}

// Handles posted messages and waits for the link to send what they queued,
// until no message is left and the queue is idle; false when the queue does
// not drain within the test kit's patience.
inline bool Drain(QueueSink& sink, controller::EqualizerManager& manager,
                  controller::UiServices& ui) {
    for (;;) {
        platform::PostedMessage message;
        while (sink.Take(&message)) {
            controller::HandlePostedMessage(manager, ui, message);
        }
        if (!testkit::WaitQueueDrained(manager.Link())) {
            return false;
        }
        // The replies to what went out were read before the queue went idle,
        // so the messages they posted are in the sink by now.
        if (sink.Empty()) {
            return true;
        }
    }
}

}  // namespace test_support
