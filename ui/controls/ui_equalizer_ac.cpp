// The calibration chart's attributes from the skin, the curves the window
// gives it and its link to its toolkit control. The painting is in
// ui_equalizer_ac_paint.cpp.
#include "ui/controls/ui_equalizer_ac.h"

#include <QVariant>
#include <algorithm>

#include "toolkit/control.h"
#include "toolkit/window.h"
#include "toolkit/xml_document.h"
#include "ui/controls/ui_equalizer_ac_parts.h"

namespace ui {

using namespace chart;

namespace {

// The target reads as the reference only in a colour no channel's curves
// have.
constexpr bool TargetColourIsNoChannels() {
    // Both palettes hold kMaxCurves colours, so one index walks both, and each slot is checked
    // against the whole target's colour and the partial target's colour.
    for (size_t i = 0; i < UIEqualizerAc::kSpeakerPalette.size(); ++i) {
        for (uint32_t target : {UIEqualizerAc::kTargetColor, UIEqualizerAc::kPartialTargetColor}) {
            if (UIEqualizerAc::kSpeakerPalette[i] == target ||
                UIEqualizerAc::kEqPalette[i] == target) {
                return false;
            }
        }
    }
    return true;
}
// The build fails if either target colour appears in either palette, so a palette change cannot
// make a channel's curve look like a target.
static_assert(TargetColourIsNoChannels());

// Keeps the first min(count, 16) rows and flags; clears every other slot of
// the layer. False, with the layer as it was, when count is 0 or less.
template <size_t Points>
bool Store(AcLayer<Points>& layer, std::span<const std::array<double, Points>> frequency,
           std::span<const std::array<double, Points>> value, int count,
           std::span<const bool> visible) {
    // A count of zero or less leaves the layer and its count as they were, and the caller then
    // skips the repaint.
    if (count <= 0) {
        return false;
    }
    // n is the smallest of the requested count, the slot count and the sizes of both row spans.
    // For example, a count of 20 with 12 rows given gives n = 12, so no read goes past the rows.
    const size_t n = std::min({static_cast<size_t>(count), static_cast<size_t>(kAcCurves),
                               frequency.size(), value.size()});
    // Every slot is visited, not just the first n, so curves left over from an earlier, longer
    // call are zeroed and hidden.
    for (size_t i = 0; i < static_cast<size_t>(kAcCurves); ++i) {
        if (i < n) {
            layer.frequency[i] = frequency[i];
            layer.value[i] = value[i];
            // A slot with no flag in the visible span is hidden.
            layer.visible[i] = i < visible.size() && visible[i];
        } else {
            layer.frequency[i].fill(0.0);
            layer.value[i].fill(0.0);
            layer.visible[i] = false;
        }
    }
    // The layer keeps the number actually stored; the draw loops stop at it.
    layer.count = static_cast<int>(n);
    return true;
}

}  // namespace

// A scale of zero or less falls back to 100 percent.
UIEqualizerAc::UIEqualizerAc(QWidget* parent, int scalePercent)
    : QWidget(parent),
      mScale(scalePercent > 0 ? scalePercent : 100),
      mLayers(std::make_unique<Layers>()) {
    // Paint fills the whole rectangle with the background, so Qt need not erase the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The stroke is cleared and refilled for every curve, so reserving here spares growth on
    // curves up to model::kCurvePoints points.
    mStroke.reserve(model::kCurvePoints);
}

UIEqualizerAc::~UIEqualizerAc() = default;

UIEqualizerAc* UIEqualizerAc::Build(const toolkit::XmlElement& node, QWidget* parent,
                                    toolkit::Window& window) {
    // The window's scale is taken at build time; once the chart is linked to its control, Scale()
    // reads the window again.
    auto* chart = new UIEqualizerAc(parent, window.Scale());
    chart->ApplyAttributes(node);
    return chart;
}

// ---- attributes ----

void UIEqualizerAc::ApplyAttributes(const toolkit::XmlElement& node) {
    // Attributes are applied in node order, so of two names that match after lowering, the later
    // one is applied last.
    for (const auto& [name, value] : node.attributes) {
        SetAttribute(name, value);
    }
}

void UIEqualizerAc::SetAttribute(std::string_view name, std::string_view value) {
    // Lowered so that attribute names match regardless of case.
    const std::string key = Lower(name);
    // When ApplyTextStyle takes the key into mTextStyle, no other name is checked.
    if (ApplyTextStyle(key, value, mTextStyle)) {
        return;
    }
    if (key == "font") {
        mFont = ParseFontSpec(value);
    } else if (key == "textcolor") {
        ParseHexColor(value, mTextColor);
    } else if (key == "disabledtextcolor") {
        ParseHexColor(value, mDisabledTextColor);
    } else if (key == "textpadding") {
        ParseTextPadding(value, mTextPadding);
    } else if (key == "autocalcwidth") {
        mAutoCalcWidth = IsTrue(value);
    } else if (key == "bkcolor") {
        // Only the background changes what is painted, so it alone repaints, and only when its
        // colour parsed.
        if (ParseHexColor(value, mBackground)) {
            update();
        }
    }
}

// ---- what the window gives ----

void UIEqualizerAc::setSpeakerCurves(std::span<const controller::SpeakerRow> frequency,
                                     std::span<const controller::SpeakerRow> value, int count,
                                     std::span<const bool> visible) {
    // The repaint happens only when Store took rows; a count of zero neither clears nor repaints.
    if (Store(mLayers->speaker, frequency, value, count, visible)) {
        update();
    }
}

void UIEqualizerAc::setEqLayerCurves(std::span<const controller::CurveRow> frequency,
                                     std::span<const controller::CurveRow> value, int count,
                                     std::span<const bool> visible) {
    if (Store(mLayers->eq, frequency, value, count, visible)) {
        update();
    }
}

void UIEqualizerAc::setTargetCurves(std::span<const controller::CurveRow> frequency,
                                    std::span<const controller::CurveRow> value, int count,
                                    std::span<const bool> visible, std::span<const bool> partial) {
    // The partial flags are set for every slot before Store runs, a missing flag meaning a whole
    // target, and DrawTargetLayer reads them to choose grey or white.
    for (size_t i = 0; i < mLayers->targetPartial.size(); ++i) {
        mLayers->targetPartial[i] = i < partial.size() && partial[i];
    }
    if (Store(mLayers->target, frequency, value, count, visible)) {
        update();
    }
}

int UIEqualizerAc::SpeakerCount() const {
    return mLayers->speaker.count;
}

int UIEqualizerAc::EqCount() const {
    return mLayers->eq.count;
}

int UIEqualizerAc::TargetCount() const {
    return mLayers->target.count;
}

// ---- the toolkit ----

toolkit::Control* UIEqualizerAc::OwnControl() const {
    // The "tqControl" property holds the toolkit control as a void pointer; until it is set, there
    // is no control and the result is null.
    QVariant control = property("tqControl");
    return control.isValid() ? static_cast<toolkit::Control*>(control.value<void*>()) : nullptr;
}

int UIEqualizerAc::Scale() const {
    toolkit::Control* control = OwnControl();
    // Once the chart has a control, its owner window's scale counts; before that, the scale given
    // to the constructor does.
    const int scale = control != nullptr ? control->OwnerWindow().Scale() : mScale;
    // A window scale of zero or less is read as 100 percent.
    return scale > 0 ? scale : 100;
}

}  // namespace ui
