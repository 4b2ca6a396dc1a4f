/*
 * Builds the windows that host the EQ chart and the calibration chart for the tests, and supplies
 * mouse, image and curve helpers. PrepareChartLayouts must run before any window is made. It
 * copies the chart nodes out of the program's skin into two file-scope globals, writes small
 * layout files into a per-process temporary folder and points the skin singleton at that folder.
 * RemoveChartLayouts deletes the folder. Each window installs a builder that turns only its chart
 * tag into a widget, looks the control up by name, aborts if it is missing, and records
 * notifications before default handling.
 */
#include "chart_harness.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "dsp_math/biquad.h"
#include "dsp_math/log_grid.h"
#include "toolkit/layout_spec.h"
#include "toolkit/skin.h"

namespace ui::testing {
namespace {

// Copy of the main layout's "equalizer" node; it stays default-constructed until
// PrepareChartLayouts succeeds, and SkinChartNode hands out a reference to it.
toolkit::XmlElement gSkinNode;
toolkit::XmlElement gAlignmentNode;

// The process id in the name keeps test processes running side by side from writing into, or
// removing, each other's layout files. PrepareChartLayouts, AcChartWindow and RemoveChartLayouts
// all compute the same path from it.
std::filesystem::path LayoutFolder() {
    return std::filesystem::temp_directory_path() /
           ("tq_ui_controls_tests_" + std::to_string(::getpid()));
}

// Pre-order depth-first search: the node itself, then each child in document order. With
// duplicates the first in document order wins. The returned pointer points into the caller's tree
// and lives only as long as that tree.
const toolkit::XmlElement* FindChart(const toolkit::XmlElement& node, const std::string& tag,
                                     const std::string& name) {
    if (node.name == tag && node.AttributeOr("name", "") == name) {
        return &node;
    }
    for (const auto& child : node.children) {
        if (const toolkit::XmlElement* found = FindChart(child, tag, name)) {
            return found;
        }
    }
    return nullptr;
}

// The chart node of a layout of the program's skin.
std::optional<toolkit::XmlElement> SkinNode(const char* layout, const char* file, const char* tag,
                                            const char* name) {
    toolkit::Skin& skin = toolkit::Skin::Instance();
    // Resolves the layout by its resource id, falling back to the given file path when the skin
    // has no mapping for it.
    auto text = skin.ReadFile(skin.ResolveLayout(layout).value_or(file));
    // Any failure along the way (unreadable file, parse failure, no matching node) ends in
    // nullopt.
    auto root = text ? toolkit::ParseLayout(*text) : std::nullopt;
    const toolkit::XmlElement* node = root ? FindChart(*root, tag, name) : nullptr;
    // The node is copied out because root is local and a pointer into it would dangle once this
    // returns.
    return node != nullptr ? std::optional<toolkit::XmlElement>(*node) : std::nullopt;
}

// Escapes the characters that would end or corrupt a double-quoted attribute value; for example
// a"b&c becomes a&quot;b&amp;c.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A window the size of the main window's chart plus a margin, the chart
// 10 px in from its corner.
std::string ChartLayout(const toolkit::XmlElement& node) {
    std::string attributes;
    for (const auto& [key, value] : node.attributes) {
        // "pos" is dropped so the harness places the chart itself. The window is 646 x 218, which
        // is 626 + 2 * 10 by 198 + 2 * 10, leaving a 10 px margin around the chart.
        if (key != "pos") {
            attributes += " " + key + "=\"" + Escaped(value) + "\"";
        }
    }
    return "<Window size=\"646,218\"><Curve pos=\"10,10,626,198\"" + attributes + "/></Window>";
}

void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    // sendEvent delivers synchronously, so the chart has handled the event before the helper
    // returns.
    QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

}  // namespace

// Both nodes are read while the skin still serves the program's own files. Reset and
// SetResourcePath below switch it to the test folder, so the order matters.
bool PrepareChartLayouts() {
    auto node = SkinNode("XML_MAIN", "xml/Main_dlg.xml", "Curve", "equalizer");
    auto alignment = SkinNode("XML_ALIGNMENT", "xml/alignment.xml", "AlignChart", "align_chart");
    // On a missing node nothing is written, and the globals keep whatever they held before.
    if (!node || !alignment) {
        return false;
    }
    gSkinNode = *node;
    gAlignmentNode = *alignment;
    toolkit::XmlElement plain;
    plain.name = "Curve";
    // The plain node carries only a name and user data, so chart_plain.xml builds a chart with its
    // default colours and no palette.
    plain.attributes = {{"name", "equalizer"}, {"userdata", "-1"}};

    std::filesystem::path folder = LayoutFolder();
    std::filesystem::create_directories(folder / "xml");
    std::ofstream(folder / "xml" / "chart.xml") << ChartLayout(gSkinNode);
    std::ofstream(folder / "xml" / "chart_plain.xml") << ChartLayout(plain);
    // Reset drops what the skin had read from the program's resources before it is pointed at the
    // test folder.
    toolkit::Skin::Instance().Reset();
    toolkit::Skin::Instance().SetResourcePath(folder.string());
    return true;
}

void RemoveChartLayouts() {
    // The error_code overload keeps cleanup from throwing, for instance when the folder was never
    // created.
    std::error_code ignored;
    std::filesystem::remove_all(LayoutFolder(), ignored);
}

const toolkit::XmlElement& SkinChartNode() {
    return gSkinNode;
}

const toolkit::XmlElement& SkinAlignmentChartNode() {
    return gAlignmentNode;
}

ChartWindow::ChartWindow(int scale, bool plain) : Window("ChartWnd", "chart") {
    // The scale is set before CreateFromPath so the chart is built at that scale.
    SetScale(scale);
    SetBuilder([](const std::string& tag, const toolkit::XmlElement& node, QWidget* parent,
                  toolkit::Window& window) -> QWidget* {
        return tag == "Curve" ? UIEqualizer::Build(node, parent, window) : nullptr;
    });
    // The relative path resolves against the resource path that PrepareChartLayouts set.
    if (CreateFromPath(nullptr, plain ? "xml/chart_plain.xml" : "xml/chart.xml")) {
        if (toolkit::Control* control = Find("equalizer")) {
            mChart = dynamic_cast<UIEqualizer*>(control->Widget());
        }
    }
    // Aborting, rather than just failing, matters because Chart() and the tests dereference mChart
    // unconditionally.
    if (mChart == nullptr) {
        ADD_FAILURE() << "the chart layout did not build";
        std::abort();
    }
    Show();
}

std::vector<std::string> ChartWindow::Types() const {
    std::vector<std::string> types;
    for (const ChartNote& note : notes) {
        types.push_back(note.type);
    }
    return types;
}

void ChartWindow::Notify(const toolkit::Notification& notification) {
    // rfind with position 0 is a prefix test. It records notification types that start with
    // "equalizer", from the control named "equalizer". The note is stored before the callback
    // runs, so the callback already sees it in notes.
    if (notification.type.rfind("equalizer", 0) == 0 && notification.name == "equalizer") {
        notes.push_back({notification.type, notification.userData});
        if (onChartNote) {
            onChartNote(notification);
        }
    }
    DefaultNotify(notification);
}

AcChartWindow::AcChartWindow(int scale, const std::string& attributes)
    : Window("AutoCalWnd", "calibration chart") {
    // A layout file of its own for each window: the skin keeps what it read.
    static int layouts = 0;
    // The counter is never reset, so the numbering carries on across RemoveChartLayouts; the first
    // window writes chart_ac_1.xml.
    const std::string path = "xml/chart_ac_" + std::to_string(++layouts) + ".xml";
    // The attributes go in unescaped, as raw layout text. The file lands in the folder's xml
    // directory, which exists only after PrepareChartLayouts.
    std::ofstream(LayoutFolder() / path)
        << "<Window size=\"660,320\"><CurveAc name=\"equalizer_ac\" pos=\"10,10,640,300\" "
        << attributes << "/></Window>";
    SetScale(scale);
    SetBuilder([](const std::string& tag, const toolkit::XmlElement& node, QWidget* parent,
                  toolkit::Window& window) -> QWidget* {
        return tag == "CurveAc" ? UIEqualizerAc::Build(node, parent, window) : nullptr;
    });
    if (CreateFromPath(nullptr, path)) {
        if (toolkit::Control* control = Find("equalizer_ac")) {
            mChart = dynamic_cast<UIEqualizerAc*>(control->Widget());
        }
    }
    if (mChart == nullptr) {
        ADD_FAILURE() << "the calibration chart layout did not build";
        std::abort();
    }
    Show();
}

void AcChartWindow::Notify(const toolkit::Notification& notification) {
    // Unlike ChartWindow, every notification is recorded, as "type name".
    notes.push_back(notification.type + " " + notification.name);
    DefaultNotify(notification);
}

void Hover(QWidget& widget, QPoint at) {
    SendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
}

void Press(QWidget& widget, QPoint at) {
    SendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}

void DragTo(QWidget& widget, QPoint at) {
    // A move with the left button in the buttons mask, which the chart sees as a drag.
    SendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}

void Release(QWidget& widget, QPoint at) {
    // The button that changed is left, and the mask is empty: the state after release.
    SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

QImage Grab(QWidget& widget) {
    // Converting to ARGB32 gives every grab one pixel format, so pixel reads and whole-image
    // equality compare like with like.
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Alpha is ignored. The area is clipped to the image, and the loops include bottom() and right()
// because a QRect's bottom is top + height - 1.
int CountNear(const QImage& image, const QRect& area, QColor color, int tolerance) {
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) <= tolerance &&
                std::abs(pixel.green() - color.green()) <= tolerance &&
                std::abs(pixel.blue() - color.blue()) <= tolerance) {
                ++count;
            }
        }
    }
    return count;
}

// Only the overlapping top-left region is compared. The result is an empty QRect when nothing
// differs; for example, differences at (3,4) and (10,2) give QRect(3,2,8,3).
QRect Difference(const QImage& a, const QImage& b) {
    QRect box;
    const int w = std::min(a.width(), b.width());
    const int h = std::min(a.height(), b.height());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// Frequencies are spaced evenly in log10 and rounded to whole hertz; n = 3 gives 25, 632 and 16000
// Hz. max(1, n - 1) keeps n = 1 from dividing by zero and puts that single band at 25 Hz; n = 0
// yields no bands.
std::vector<model::EqBand> SpreadBands(int n, float gainDb, float q) {
    std::vector<model::EqBand> bands(static_cast<size_t>(n));
    const double low = std::log10(25.0);
    const double high = std::log10(16000.0);
    for (int i = 0; i < n; ++i) {
        model::EqBand& band = bands[static_cast<size_t>(i)];
        band.freq = static_cast<int32_t>(
            std::lround(std::pow(10.0, low + (high - low) * i / std::max(1, n - 1))));
        band.eqGain = gainDb;
        band.eqFactor = q;
        band.enable = true;
        band.type = 0;
    }
    return bands;
}

CurveSet FlatCurves(const std::vector<double>& levelsDb, const std::vector<int32_t>& show) {
    CurveSet set;
    controller::CurveRow grid{};
    dsp::makeLogGrid(dsp::kSampleRate, grid);
    // Each level gets one row on the controller's log grid, a constant magnitude row and an
    // all-zero phase row. show is copied as given and not checked against the number of levels.
    for (double level : levelsDb) {
        set.frequency.push_back(grid);
        controller::CurveRow magnitude;
        magnitude.fill(level);
        set.magnitude.push_back(magnitude);
        set.phase.push_back(controller::CurveRow{});
    }
    set.show = show;
    return set;
}

void Feed(UIEqualizer& chart, const CurveSet& curves, int current) {
    chart.setEqCurves(curves.frequency, curves.magnitude, curves.phase, current, curves.show);
}

}  // namespace ui::testing
