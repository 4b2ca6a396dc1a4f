// The windows the benchmarks drive the controller through, without a screen:
// a chart that copies what it is given, as the real one does, and
// user-interface services that answer every question at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "controller/core/eq_chart.h"
#include "controller/core/ui_services.h"
#include "model/profile.h"

namespace bench {

// Copies into fixed rows, so that a run allocates nothing here; lets a
// benchmark move a band's point before the chart notifies, as the user's
// pointer would.
class CopyingChart final : public controller::EqChart {
public:
    void setCurEqBands(std::span<const model::EqBand> bands, int selected) override;
    void setCurEqHpLp(int hpHz, int lpHz) override {
        mHp = hpHz;
        mLp = lpHz;
    }
    void setEqCurves(std::span<const controller::CurveRow> frequency,
                     std::span<const controller::CurveRow> magnitude,
                     std::span<const controller::CurveRow> phase, int,
                     std::span<const int32_t>) override;
    void setDragAllDirection(bool) override {}
    void setShowPhase(bool) override {}
    int CurrentControlIndex() const override { return mSelected; }
    model::EqBand Band(int index) const override;
    int HpFreq() const override { return mHp; }
    int LpFreq() const override { return mLp; }

    // The user's pointer moved the band's point here.
    void MovePoint(int index, int hz, float gainDb);

private:
    using Rows = std::array<controller::CurveRow, model::kOutputSlots>;
    static void CopyRows(std::span<const controller::CurveRow> from, Rows& to);

    std::array<model::EqBand, model::kBandsPerChannel> mBands{};
    size_t mCount = 0;
    std::array<Rows, 3> mRows{};
    int mSelected = -1;
    int mHp = 20;
    int mLp = 20000;
};

// Every question answered yes (or its first button) at once, messages
// printed to standard error, the pointer held as the benchmark says.
class QuietUi final : public controller::UiServices {
public:
    void ShowMessage(const std::string& title, const std::string& text) override;
    std::string Translate(const std::string& text) override { return text; }
    void ShowLoading() override {}
    void HideLoading() override { ++mLoadingHidden; }
    void ShowProgress(int, int) override {}
    std::string ChooseFile(const controller::FileDialogRequest&) override { return {}; }
    bool IsPointerHeld() override { return mPointerHeld; }
    bool Confirm(const std::string&, const std::string&) override { return true; }
    int AskTwoChoices(const std::string&, const std::string&, const std::string&,
                      const std::string&) override {
        return 0;
    }
    int AskWithButtons(const std::string&, const std::string&,
                       const std::array<std::string, 3>&) override {
        return 0;
    }
    controller::EqChart* Chart() override { return &mChart; }
    int RunForceUpdateWindow(const std::string&, const std::string&) override { return 0; }
    bool ResumeForceUpdate() override { return false; }
    int RunUpdateFwWindow() override { return 0; }
    void CloseUpdateFwWindow() override {}
    void OpenSceneWindow(controller::SceneWindowMode) override {}
    void OpenPreferenceWindow() override {}
    void OpenMemoryWindow() override {}
    void OpenPowerOffDelayWindow() override {}
    void OpenMixerWindow() override {}
    void CloseMixerWindow() override {}

    CopyingChart mChart;
    bool mPointerHeld = false;
    int mLoadingHidden = 0;
};

}  // namespace bench
