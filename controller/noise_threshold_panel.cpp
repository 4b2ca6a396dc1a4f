/*
 * Drives the noise threshold window from the working profile and the amplifier's noise reports.
 * Open lays out one row per input, registers the window for the link's reports and starts the poll
 * timer; each tick queues one request for all shown inputs, and OnNoiseReport fills the bars and
 * figures when the answer arrives. The threshold edit, its arrows and Enter all end in
 * ApplyThreshold, which clamps, stores, redisplays and sends. Stop and the destructor both release
 * the window from the link, and mStopped makes any later tick do nothing.
 */
#include "controller/noise_threshold_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/log.h"
#include "app/model_record.h"
#include "controller/core/ui_services.h"
#include "model/units.h"

namespace controller {
namespace {

using namespace noise_threshold;

constexpr const char* kEdit = "value_edt";
constexpr const char* kOff = "${off}";
constexpr int kNarrowestRows = 6;
// A second bank of bars, for models with more inputs than one row holds.
constexpr int kOneBankInputs = 16;

using app::Cfg;

// Formats a control name such as "progress_3"; names longer than the buffer are cut short rather
// than overrun.
std::string Indexed(const char* format, int index) {
    char name[32];
    std::snprintf(name, sizeof name, format, index);
    return name;
}

// Bar position from a measured level, held between kEmptyBar and 0 and rounded: -63.4 gives -63,
// -120 gives -100, and 2.0 gives 0.
int BarValue(float level) {
    return static_cast<int>(std::lround(std::clamp(level, float(kEmptyBar), 0.0f)));
}

}  // namespace

NoiseThresholdPanel::NoiseThresholdPanel(ControllerContext& ctx, UiServices& ui,
                                         toolkit::ControlAccess& window)
    : mCtx(ctx), mUi(ui), mWindow(window) {
    mControls.Bind(&window);
}

NoiseThresholdPanel::~NoiseThresholdPanel() {
    mCtx.link.ReleaseNoiseWnd(mWindow.Handle());
}

void NoiseThresholdPanel::Open() {
    ShowThreshold();
    const model::Profile& profile = mCtx.profile;
    // Clamped so the row loops below never touch more than kRows controls, even for a source that
    // reports more inputs.
    mInputs = std::clamp(model::Profile::inputChannelCount(profile.source), 0, kRows);
    for (int i = 0; i < kRows; ++i) {
        mControls(Indexed("progress_%d", i)).SetValue(kEmptyBar);
        const bool shown = i < mInputs;
        mControls(Indexed("in_%d", i)).SetVisible(shown);
        mControls(Indexed("prg_group_%d", i)).SetVisible(shown);
    }
    // With two banks, the second one is hidden when the first bank's 16 rows hold every input.
    if (Cfg().mNOISE_GATE_HAS_TWO_LAYER && mInputs <= kOneBankInputs) {
        mControls("progress_bar_array_1").SetVisible(false);
    }
    mCtx.link.SetNoiseWnd(mWindow.Handle());
    // The timer starts only if an amplifier is connected at this point; nothing in this panel
    // starts it later.
    if (mCtx.link.IsConnected()) {
        mWindow.SetTimer(kPollTimerId, kPollPeriodMs);
        mPolling = true;
    }
}

int NoiseThresholdPanel::WidthFor(int layoutWidth) const {
    // Both counts are at least kNarrowestRows, so the window never shrinks below six rows. For
    // example, a layout drawn for 12 inputs showing 4 gives (6 - 12) * 50 = 300 less than the
    // layout's width.
    const int rows = std::max(mInputs, kNarrowestRows);
    const int layoutRows = std::max(Cfg().mMAX_INPUT_CHANNEL_NUMBER, kNarrowestRows);
    return (rows - layoutRows) * kRowWidth + layoutWidth;
}

void NoiseThresholdPanel::OnPollTimer() {
    app::Log("WM_TIMER %d\n", kPollTimerId);
    if (mStopped) {
        return;
    }
    device::DeviceLink& link = mCtx.link;
    if (!link.IsConnected()) {
        ShowEmptyBars();  // no amplifier: no levels, and nothing asked
        return;
    }
    // Queued, never waited for. While the link is still busy with earlier
    // commands (or a slow amplifier) this tick asks nothing, so requests do
    // not pile up behind one another.
    if (mInputs > 0 && link.IsCmdQueueIdle()) {
        link.Get_Input_Noise(0, static_cast<uint8_t>(mInputs - 1), false);
    }
}

void NoiseThresholdPanel::ShowEmptyBars() {
    // mShowingLevels makes this run once per loss of levels, not on every tick while no amplifier
    // is connected.
    if (!mShowingLevels) {
        return;
    }
    mShowingLevels = false;
    for (int i = 0; i < mInputs; ++i) {
        mControls(Indexed("progress_%d", i)).SetValue(kEmptyBar);
        mControls(Indexed("noise_%d", i)).SetText("");
    }
}

void NoiseThresholdPanel::OnNoiseReport(const device::InputNoiseRecord& record) {
    const auto& n = record.noise;
    app::Log("input noise value %.1f %.1f %.1f %.1f %.2f %.1f\n", n[0], n[1], n[2], n[3], n[4],
             n[5]);
    // Only the inputs the report carries; the others keep what they show.
    const int last = std::min<int>(record.last, mInputs - 1);
    for (int i = record.first; i <= last && i < device::kNoiseRecordChannels; ++i) {
        char text[24];
        std::snprintf(text, sizeof text, " %.1f", static_cast<double>(n[i]));
        mControls(Indexed("noise_%d", i)).SetText(text);
        mControls(Indexed("progress_%d", i)).SetValue(BarValue(n[i]));
        // Set so that a later disconnect clears these rows through ShowEmptyBars.
        mShowingLevels = true;
    }
}

bool NoiseThresholdPanel::IsOffText(const std::string& text) const {
    // Accepts both the untranslated key and its translation, since the edit may hold either one.
    return text == kOff || text == mUi.Translate(kOff);
}

void NoiseThresholdPanel::ShowThreshold() {
    const int t = mCtx.profile.inputThreshold;
    // Any threshold at or below the model's minimum counts as off; otherwise -60 shows as
    // "-60dBu".
    if (t <= Cfg().mMIN_NOISE_THRESHOLD) {
        mControls(kEdit).SetText(kOff);
        return;
    }
    char text[24];
    std::snprintf(text, sizeof text, "%ddBu", t);
    mControls(kEdit).SetText(text);
}

void NoiseThresholdPanel::ApplyThresholdEdit() {
    toolkit::ControlHandle& edit = mControls(kEdit);
    const std::string text = edit.Text();
    if (IsOffText(text)) {
        ApplyThreshold(Cfg().mMIN_NOISE_THRESHOLD);
        return;
    }
    const std::optional<double> typed = model::leadingNumber(text);
    if (!typed) {
        ShowThreshold();  // not a number: the threshold stays
        edit.SetFocus();
        edit.SelectAllText();
        return;
    }
    // Read as a whole number of dBu, as "%ddBu" shows it.
    const double clamped = std::clamp(*typed, -1000.0, 1000.0);
    ApplyThreshold(static_cast<int>(std::trunc(clamped)));
}

void NoiseThresholdPanel::StepThreshold(bool up) {
    const std::string text = mControls(kEdit).Text();
    int t = mCtx.profile.inputThreshold;
    // The step starts from the edit's text when it holds a value, otherwise from the stored
    // threshold. Down from off gives min - 1, which ApplyThreshold clamps back to off; up from off
    // gives min + 1.
    if (IsOffText(text)) {
        t = Cfg().mMIN_NOISE_THRESHOLD;
    } else if (const std::optional<double> typed = model::leadingNumber(text)) {
        t = static_cast<int>(std::trunc(std::clamp(*typed, -1000.0, 1000.0)));
    }
    ApplyThreshold(t + (up ? 1 : -1));
}

void NoiseThresholdPanel::ApplyThreshold(int dbu) {
    // Limited to the model's minimum (off) up to kHighestDbu, -40 dBu.
    const int t = std::clamp(dbu, Cfg().mMIN_NOISE_THRESHOLD, kHighestDbu);
    app::Log("on input threshold edit change to %d dB\n", t);
    mCtx.profile.inputThreshold = t;
    ShowThreshold();
    mCtx.link.Input_Ch_Threshold_Ctrl(t, false);
    toolkit::ControlHandle& edit = mControls(kEdit);
    // Focus and selection return to the edit so the user can type the next value at once.
    edit.SetFocus();
    edit.SelectAllText();
}

void NoiseThresholdPanel::Stop() {
    // Set before the timer is killed, so a tick that is already queued returns without asking
    // anything.
    mStopped = true;
    mWindow.KillTimer(kPollTimerId);
    mCtx.link.ReleaseNoiseWnd(mWindow.Handle());
}

bool NoiseThresholdPanel::Handle(const toolkit::Notification& n) {
    // Only the threshold edit is routed here. Other notification types on it return false and are
    // left to the caller.
    if (n.name != kEdit) {
        return false;
    }
    if (n.type == toolkit::kNotifyValueChangedUp || n.type == toolkit::kNotifyValueChangedDown) {
        StepThreshold(n.type == toolkit::kNotifyValueChangedUp);
        return true;
    }
    if (n.type == toolkit::kNotifyReturn) {
        ApplyThresholdEdit();
        return true;
    }
    return false;
}

}  // namespace controller
