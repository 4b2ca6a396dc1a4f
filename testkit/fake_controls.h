// Controls without a screen, for the controller's tests and the benchmarks
// that drive it: every control name exists and remembers what it was told,
// as the widget would show it; the page keeps its timers' state for the test
// to look at and never runs them.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/message_post.h"
#include "toolkit/control_access.h"

namespace testkit {

// Each setter stores its value in a member and the matching getter returns it, with no widget
// behind it. Kind is always Custom, and no setter sends any notification.
class FakeControl final : public toolkit::ControlHandle {
public:
    explicit FakeControl(std::string name) : mName(std::move(name)) {}

    const std::string& Name() const override { return mName; }
    toolkit::ControlKind Kind() const override { return toolkit::ControlKind::Custom; }
    std::string Text() const override { return mText; }
    void SetText(const std::string& text) override { mText = text; }
    std::string UserData() const override { return mUserData; }
    // Always -1, whatever SetUserData stored: the string is never parsed.
    int UserDataInt() const override { return -1; }
    void SetUserData(const std::string& data) override { mUserData = data; }
    void SetToolTip(const std::string& text) override { mToolTip = text; }
    bool Visible() const override { return mVisible; }
    void SetVisible(bool visible) override { mVisible = visible; }
    bool Enabled() const override { return mEnabled; }
    void SetEnabled(bool enabled) override { mEnabled = enabled; }
    bool Selected() const override { return mSelected; }
    // The notify flag is ignored, since nothing here raises notifications.
    void SetSelected(bool selected, bool) override { mSelected = selected; }
    uint32_t TextColor() const override { return mColor; }
    void SetTextColor(uint32_t argb) override { mColor = argb; }
    void SetImage(const std::string& image) override { mImage = image; }
    void SetBkColor(uint32_t argb) override { mBkColor = argb; }
    int Value() const override { return mValue; }
    // Values are clamped only once a range with its maximum above its minimum has been set. With
    // the default 0..0 any value is kept. Example: with the range 0..10, SetValue(15) stores 10.
    void SetValue(int value) override {
        mValue = mMaximum > mMinimum ? std::clamp(value, mMinimum, mMaximum) : value;
    }
    int Minimum() const override { return mMinimum; }
    int Maximum() const override { return mMaximum; }
    // The order of the two ends is not checked. With an inverted range, SetValue stops clamping.
    void SetRange(int minimum, int maximum) override {
        mMinimum = minimum;
        mMaximum = maximum;
    }
    void ClearItems() override {
        mItems.clear();
        // Clearing the items also drops the selection back to none (-1).
        mSelectedIndex = -1;
    }
    void AddItem(const std::string& text, const std::string& data) override {
        mItems.push_back({text, data});
    }
    int ItemCount() const override { return static_cast<int>(mItems.size()); }
    std::string ItemText(int i) const override { return Valid(i) ? mItems[i].first : ""; }
    std::string ItemUserData(int i) const override { return Valid(i) ? mItems[i].second : ""; }
    int SelectedIndex() const override { return mSelectedIndex; }
    // The index is stored without a check against the item count.
    void SelectItem(int index, bool) override { mSelectedIndex = index; }
    // The index is not checked, so an item can be marked hidden before it is added.
    void SetItemVisible(int index, bool visible) override {
        if (visible) {
            mHiddenItems.erase(index);
        } else {
            mHiddenItems.insert(index);
        }
    }
    // An index outside the items reads as not visible, whatever mHiddenItems holds.
    bool ItemVisible(int index) const override {
        return Valid(index) && mHiddenItems.count(index) == 0;
    }
    // Only mFocused records the request: HasFocus reports mHasFocus, which this call leaves
    // unchanged.
    void SetFocus() override { mFocused = true; }
    bool HasFocus() const override { return mHasFocus; }
    void SelectAllText() override {}
    // Activating only marks the control selected; no click is reported anywhere.
    void Activate() override { mSelected = true; }

    // These fields are public: Snapshot reads mImage and mBkColor directly, and a test may set
    // mHasFocus or read mFocused and mHiddenItems.
    std::string mImage;
    std::string mToolTip;
    uint32_t mBkColor = 0;
    bool mHasFocus = false;  // the keyboard focus, as the test puts it
    std::set<int> mHiddenItems;
    bool mFocused = false;

private:
    // The bounds check shared by ItemText, ItemUserData and ItemVisible.
    bool Valid(int i) const { return i >= 0 && i < static_cast<int>(mItems.size()); }

    std::string mName;
    std::string mText;
    std::string mUserData;
    bool mVisible = true;
    bool mEnabled = true;
    bool mSelected = false;
    uint32_t mColor = 0;
    int mValue = 0;
    int mMinimum = 0;
    int mMaximum = 0;
    std::vector<std::pair<std::string, std::string>> mItems;
    int mSelectedIndex = -1;
};

// Controls are made on demand under any name and owned by the page, so FindControl never returns
// null.
class FakePage final : public toolkit::ControlAccess {
public:
    // The default handle is 1, the same window QueueSink keeps messages for by default.
    explicit FakePage(platform::WindowHandle handle = 1) : mHandle(handle) {}

    toolkit::ControlHandle* FindControl(const std::string& name) override { return &Get(name); }
    FakeControl& Get(const std::string& name) {
        // operator[] inserts an empty pointer for a new name, which is filled at once. Later calls
        // return the same control, and its address stays stable because the map holds it through a
        // unique_ptr.
        auto& slot = mControls[name];
        if (!slot) {
            slot = std::make_unique<FakeControl>(name);
        }
        return *slot;
    }
    platform::WindowHandle Handle() const override { return mHandle; }
    // What every control shows now: name, text, value, selection, visibility
    // and colours; equal snapshots mean an unchanged view.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> shown;
        for (const auto& [name, control] : mControls) {
            // Fields are joined with '|' in a fixed order. A fresh control with the text "OK"
            // gives OK|0|0|1|1|0|0||-1. Tooltips, items and focus are not part of it. Any control
            // that was merely looked up also gets an entry.
            shown[name] =
                control->Text() + "|" + std::to_string(control->Value()) + "|" +
                std::to_string(control->Selected()) + "|" + std::to_string(control->Visible()) +
                "|" + std::to_string(control->Enabled()) + "|" +
                std::to_string(control->TextColor()) + "|" + std::to_string(control->mBkColor) +
                "|" + control->mImage + "|" + std::to_string(control->SelectedIndex());
        }
        return shown;
    }
    void SetTimer(int id, int periodMs) override {
        // Starting a timer again overwrites its period.
        mTimers[id] = true;
        mTimerPeriods[id] = periodMs;
    }
    // The period is kept, so TimerPeriod still reports it after the timer is killed. A timer that
    // never ran is recorded as stopped.
    void KillTimer(int id) override { mTimers[id] = false; }
    void Retranslate() override {}
    bool TimerRunning(int id) const {
        auto at = mTimers.find(id);
        return at != mTimers.end() && at->second;
    }
    // The period the timer was last started with, 0 when never started.
    int TimerPeriod(int id) const {
        auto at = mTimerPeriods.find(id);
        return at != mTimerPeriods.end() ? at->second : 0;
    }

private:
    platform::WindowHandle mHandle;
    std::map<std::string, std::unique_ptr<FakeControl>> mControls;
    std::map<int, bool> mTimers;
    std::map<int, int> mTimerPeriods;
};

}  // namespace testkit
