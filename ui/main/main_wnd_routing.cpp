// Every control notification of the main page becomes one controller call,
// through one routing table per kind of notification.
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <string>

#include "app/log.h"
#include "app/model_cfg.h"
#include "ui/main/main_wnd.h"
#include "ui/main/main_wnd_routes.h"

namespace ui {
namespace {

using toolkit::Notification;

// The index a control carries: its user data, else the number its name ends with.
int IndexOf(const Notification& n) {
    // User data at zero or above wins over the name, so a control named "eq_gain_5" whose user
    // data is 2 yields 2. Only a negative user data falls back to the name's trailing digits.
    if (n.userDataInt >= 0) {
        return n.userDataInt;
    }
    // This is the position of the last non-digit character. Everything after it is the trailing
    // run of digits.
    size_t digits = n.name.find_last_not_of("0123456789");
    // npos means the name is empty or made only of digits, and either gives -1. A position at the
    // last character means the name ends in a non-digit, as in "ch_mute", which also gives -1.
    if (digits == std::string::npos || digits + 1 >= n.name.size()) {
        return -1;
    }
    // For "eq_gain_12" the last non-digit '_' sits at 7, so substr(8) is "12" and the result is
    // 12. A run of digits too large for int makes std::stoi throw std::out_of_range.
    return std::stoi(n.name.substr(digits + 1));
}

// The chart's notifications and what they are to the controller: the
// dragged element (0 a band, 1 the high-pass, 2 the low-pass) and whether the
// drag ended.
struct ChartNotification {
    // This is compared with the notification's type string, not with the control's name.
    const char* type;
    // This is passed to EqualizerCallback unchanged, as its second argument.
    int kind;
    // This is true for the "_release" types, which end a drag. The plain types are sent while the
    // drag goes on.
    bool released;
};
// OnChartNotification scans these entries in order and acts on the first one whose type matches. A
// type found in no entry is ignored.
constexpr ChartNotification kChartNotifications[] = {
    {"equalizer_eq", 0, false}, {"equalizer_eq_release", 0, true},
    {"equalizer_hp", 1, false}, {"equalizer_hp_release", 1, true},
    {"equalizer_lp", 2, false}, {"equalizer_lp_release", 2, true},
};

// The company's page, or the link button's own text when the model names none.
void OpenCompanyPage(const Notification& n) {
    // The model configuration's URL is read on every click, so it follows the model currently
    // selected.
    std::u16string url(app::CurrentModelCfg().mCOMPANY_URL_STR);
    // With no URL configured, the button's own text is opened. With no sender either, an empty
    // QString is opened.
    QString target = url.empty()
                         ? QString::fromUtf8(n.sender != nullptr ? n.sender->Text().c_str() : "")
                         : QString::fromUtf16(url.data(), static_cast<int>(url.size()));
    // The result of openUrl is not checked, so a link that fails to open does nothing visible.
    QDesktopServices::openUrl(QUrl(target));
}

}  // namespace

// Each notification type picks exactly one branch. Every path except a matched caption button ends
// in DefaultNotify.
void CMainWnd::Notify(const Notification& n) {
    // Every notification is logged by type before any routing, including those that no table
    // handles.
    app::Log("Notify %s\n", n.type.c_str());
    const std::string& type = n.type;
    // A click is first offered to the caption table, and reaches the general click table only when
    // no caption entry took it.
    if (type == toolkit::kNotifyClick) {
        // A true result from RunRoute here skips both the click table and DefaultNotify.
        if (RunRoute(MainWndRoutes::Captions(), n.name, *this, n, IndexOf(n))) {
            return;  // the caption's buttons are handled entirely
        }
        RunRoute(MainWndRoutes::Clicks(), n.name, *this, n, IndexOf(n));
    } else if (type == toolkit::kNotifyDbClick) {
        app::Log("on %s DUI_MSGTYPE_DBCLICK\n", n.name.c_str());
        // Double clicks go through their own table only, so "btn_devices" acts here independently
        // of its item-select route.
        RunRoute(MainWndRoutes::DoubleClicks(), n.name, *this, n, IndexOf(n));
    } else if (type == toolkit::kNotifyMenu) {
        // Right-clicks are routed by control name to the context menu table.
        RunRoute(MainWndRoutes::ContextMenus(), n.name, *this, n, IndexOf(n));
    } else if (type == toolkit::kNotifySelectChanged) {
        OnSelectChanged(n);
    } else if (type == toolkit::kNotifyValueChanged || type == toolkit::kNotifyMoveValueChanged) {
        // Both a plain value change and a value change made by moving share the slider table.
        OnValueChanged(n);
    } else if (type == toolkit::kNotifyValueChangedUp || type == toolkit::kNotifyValueChangedDown) {
        // The flag is true only for the Up type, and it reaches the step handlers as "up".
        OnValueStep(n, type == toolkit::kNotifyValueChangedUp);
    } else if (type == toolkit::kNotifyValueChangedLeft ||
               type == toolkit::kNotifyValueChangedRight) {
        // Left and Right are told apart by this flag alone; every focus-move entry shares one
        // handler.
        const bool right = type == toolkit::kNotifyValueChangedRight;
        app::Log(right ? "on edit %s DUI_MSGTYPE_VALUECHANGED_RIGHT\n"
                       : "on edit %s DUI_MSGTYPE_VALUECHANGED_LEFT\n",
                 n.name.c_str());
        // Unlike the other tables, this one receives the control's name instead of an index,
        // because the focus ring works by name.
        RunRoute(MainWndRoutes::FocusMoves(), n.name, *this, n.name, right);
    } else if (type == toolkit::kNotifyReturn) {
        app::Log("on edit %s DUI_MSGTYPE_RETURN\n", n.name.c_str());
        // Enter commits with the flag true. OnCommit may instead move the focus along a band.
        OnCommit(n, true);
    } else if (type == toolkit::kNotifyKillFocus) {
        app::Log("on %s DUI_MSGTYPE_KILLFOCUS\n", n.name.c_str());
        // Focus loss commits with the flag false, which lets the Commits handlers tell it from
        // Enter.
        OnCommit(n, false);
    } else if (type == toolkit::kNotifySetFocus) {
        app::Log("on %s DUI_MSGTYPE_SETFOCUS\n", n.name.c_str());
        // A delay slider shows only while its output's delay has the focus.
        if (!RunRoute(MainWndRoutes::Focuses(), n.name, *this, IndexOf(n))) {
            // This runs only when no Focuses entry matched. Entries other than the delay ones hide
            // the sliders themselves.
            mManager->Delays().HideDelaySliders();
        }
    } else if (type == toolkit::kNotifyItemSelect) {
        app::Log("on %s DUI_MSGTYPE_ITEMSELECT\n", n.name.c_str());
        OnItemSelect(n);
    } else if (type == toolkit::kNotifyWindowSize) {
        // A resize redraws the chart with 0 as the argument, the same call that band focus makes
        // with the band's index.
        mManager->Chart().UpdateEqualizer(0);
    } else {
        // Every type not named above goes to the chart table, matched by the control's name.
        // OnChartNotification then checks the type itself.
        RunRoute(MainWndRoutes::Charts(), n.name, *this, n, IndexOf(n));
    }
    // DefaultNotify still runs after a table has handled the notification, so routing does not
    // stop the toolkit's own handling.
    DefaultNotify(n);
}

void CMainWnd::OnSelectChanged(const Notification& n) {
    // The index is computed once so that the log line and the route receive the same value.
    const int index = IndexOf(n);
    app::Log("on option %s DUI_MSGTYPE_SELECTCHANGED index %d\n", n.name.c_str(), index);
    RunRoute(MainWndRoutes::Selections(), n.name, *this, n, index);
}

void CMainWnd::OnValueChanged(const Notification& n) {
    // Only the index reaches slider handlers. They read the slider's value themselves.
    RunRoute(MainWndRoutes::Sliders(), n.name, *this, IndexOf(n));
}

void CMainWnd::OnValueStep(const Notification& n, bool up) {
    // Steps are routed per edit name. The flag tells up from down.
    RunRoute(MainWndRoutes::Steps(), n.name, *this, IndexOf(n), up);
}

// Enter and focus loss both commit a typed value; Enter in a band edit first
// moves the focus along the band (the commit follows from the focus loss).
void CMainWnd::OnCommit(const Notification& n, bool isReturn) {
    // A band edit's Enter returns here with no commit from this call. Other edits fall through to
    // the commit with the flag true.
    if (isReturn && RunRoute(MainWndRoutes::BandReturns(), n.name, *this, IndexOf(n))) {
        return;
    }
    // Each Commits entry decides for itself whether Enter and focus loss differ.
    RunRoute(MainWndRoutes::Commits(), n.name, *this, IndexOf(n), isReturn);
}

void CMainWnd::FocusEdit(const std::string& name) {
    // A name with no control does nothing, so a computed name that names no edit leaves the focus
    // where it was.
    if (toolkit::Control* edit = Find(name)) {
        edit->SetFocus();
        // Selecting all the text after taking the focus lets typing replace the whole value.
        edit->SelectAllText();
    }
}

// A strip's trim or delay taking the focus makes its output the current one,
// as a click on its "ch_enable_%d" would.
void CMainWnd::FocusOutput(int index) {
    // When the output is already current, nothing is re-activated, so focusing between one
    // output's edits costs nothing.
    if (index == mManager->Outputs().CurrentChannel()) {
        return;
    }
    // The buffer holds "ch_enable_" (10 characters) plus any int and the terminator. snprintf
    // truncates rather than overflows.
    char option[32];
    std::snprintf(option, sizeof option, "ch_enable_%d", index);
    if (toolkit::Control* select = Find(option)) {
        // Activating the option is preferred, so the change follows the option's own path.
        select->Activate();
    } else {
        // Without the option control, the current channel is changed directly, to the same effect
        // as the "ch_enable_" click route.
        mManager->View().SetCurChannelChange(index);
    }
}

void CMainWnd::OnItemSelect(const Notification& n) {
    RunRoute(MainWndRoutes::ItemSelections(), n.name, *this, IndexOf(n));
}

// A band notification names its band in the chart's user data; a crossover
// drag needs no band, so only band notifications are dropped without one.
void CMainWnd::OnChartNotification(const Notification& n) {
    // This is a linear scan of six entries. The first entry whose type matches handles the
    // notification and returns.
    for (const ChartNotification& entry : kChartNotifications) {
        if (n.type != entry.type) {
            continue;
        }
        // The band comes from the sender's user data, not from IndexOf. A missing sender counts as
        // -1.
        const int index = n.sender != nullptr ? n.sender->UserDataInt() : -1;
        app::Log("on DUI_MSGTYPE_EQUALIZERCHANGED index %d\n", index);
        // Only band drags (kind 0) need an index. High-pass and low-pass drags go on with -1.
        if (entry.kind == 0 && index < 0) {
            return;
        }
        // The call carries the element kind and the released flag, so one callback serves moves
        // and drag ends for all three elements.
        mManager->Eq().EqualizerCallback(index, entry.kind, entry.released);
        return;
    }
}

// The tables.

std::span<const MainWndRoutes::ByNotification> MainWndRoutes::Clicks() {
    // The table is built once, on the first call, as a function-local static. The span returned
    // points into that static storage and stays valid.
    static const ByNotification kClicks[] = {
        {"web_btn_1", [](CMainWnd&, const Notification& n, int) { OpenCompanyPage(n); }},
        {"ch_output_btn_",
         [](CMainWnd& w, const Notification& n, int i) {
             // The output index is stored on the window before the button is looked up, so it
             // changes even when no menu opens.
             w.mMenuChannel = i;
             // The button is found again by name so the menu can be placed against it. If it is
             // not found, no menu opens.
             if (const toolkit::Control* button = w.Find(n.name)) {
                 w.OpenOutputMenu(i, *button);
             }
         }},
        {"btnConnect",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Device().ConnectDevice(true); }},
        // The buttons and the window's keys (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y).
        {"btn_undo", [](CMainWnd& w, const Notification&, int) { w.mManager->Tuning().Undo(); }},
        {"btn_redo", [](CMainWnd& w, const Notification&, int) { w.mManager->Tuning().Redo(); }},
        // The window's keys for the profile files (the scene menu shows them).
        {"key_save_file",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Files().SaveSenceConfigToFile(); }},
        {"key_save_whole",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Files().SaveWholeConfigToFile(); }},
        {"key_load_file",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Files().LoadSenceConfigFromFile(); }},
        {"key_load_whole",
         [](CMainWnd& w,
            const Notification&, int) { w.mManager->Files().LoadWholeConfigFromFile(); }},
        {"btn_debug",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Panels().OpenMemoryWindow(); }},
        {"btn_irc",
         [](CMainWnd& w, const Notification&, int) { w.mManager->RunAutoCalibration(); }},
        {"ch_select_0",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Outputs().ShowChannelPage(0); }},
        {"ch_select_1",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Outputs().ShowChannelPage(1); }},
        {"btn_reset_eq",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Eq().SetOutputEqReset(); }},
        {"btn_bypass",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Eq().SetOutputBypass(); }},
        {"btn_arg_eq",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Eq().TogglePeqMode(); }},
        {"btn_link_output",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Linking().SetOutputLink(); }},
        {"btn_lock_output",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Linking().SetOutpuLock(); }},
        {"btn_reset_link",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Linking().ResetLinks(); }},
        {"btn_reset_output",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Reset().SetOutputReset(); }},
        {"ch_enable_", [](CMainWnd& w, const Notification&,
                          int i) { w.mManager->View().SetCurChannelChange(i); }},
        {"ch_bridge_",
         [](CMainWnd& w, const Notification&, int i) { w.mManager->Bridging().ToggleBridge(i); }},
        {"bridge_checkbox_",
         [](CMainWnd& w, const Notification&, int i) { w.mManager->Bridging().ToggleBridge(i); }},
        {"speaker_",
         [](CMainWnd& w, const Notification&, int i) { w.mManager->Delays().SetSpeakerFocus(i); }},
        {"pt_enable_",
         [](CMainWnd& w, const Notification&, int i) { w.mManager->Eq().ToggleEqEnable(i); }},
        {"btn_rename_device",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Device().EditDeviceName(); }},
        {"btn_delay_down", [](CMainWnd& w, const Notification&,
                              int) { w.mManager->Delays().StepCurrentSpeakerDelay(false); }},
        {"btn_delay_up", [](CMainWnd& w, const Notification&,
                            int) { w.mManager->Delays().StepCurrentSpeakerDelay(true); }},
        {"btn_amp_onoff",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Switches().ToggleAmp(); }},
        {"btn_rem_out1_onoff",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Switches().ToggleRemOut1(); }},
        {"btn_rem_out2_onoff",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Switches().ToggleRemOut2(); }},
        {"btn_2ohm_spk",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Switches().ToggleSpkOhm(); }},
        {"btn_2ohm_spk_13",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Switches().ToggleSpkOhm13(); }},
        {"btn_2ohm_spk_21",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Switches().ToggleSpkOhm21(); }},
        {"btn_noise_gate",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Switches().ToggleNoiseGate(); }},
        {"win_btn_noise_gate",
         [](CMainWnd& w, const Notification&, int) { w.OpenNoiseGateWindow(); }},
        // Only on models with compressors; the controller checks the record.
        {"btn_compressor", [](CMainWnd& w, const Notification&,
                              int) { w.mManager->Panels().OpenCompressorWindow(); }},
        {"btn_source",
         [](CMainWnd& w, const Notification& n, int) {
             // Each menu button in this group uses the same pattern. The control is found by the
             // notification's name, and the menu opens only when it exists.
             if (const toolkit::Control* button = w.Find(n.name)) {
                 w.OpenSourceMenu(*button);
             }
         }},
        {"btn_option",
         [](CMainWnd& w, const Notification& n, int) {
             if (const toolkit::Control* button = w.Find(n.name)) {
                 w.OpenOptionMenu(*button);
             }
         }},
        {"btn_advance",
         [](CMainWnd& w, const Notification& n, int) {
             if (const toolkit::Control* button = w.Find(n.name)) {
                 w.OpenAdvanceMenu(*button);
             }
         }},
        {"btn_measurement",
         [](CMainWnd& w, const Notification& n, int) {
             if (const toolkit::Control* button = w.Find(n.name)) {
                 w.OpenMeasurementMenu(*button);
             }
         }},
        {"btn_scene",
         [](CMainWnd& w, const Notification& n, int) {
             if (const toolkit::Control* button = w.Find(n.name)) {
                 w.OpenSceneMenu(*button);
             }
         }},
        // A slot never used shows "--:--" and loads nothing.
        {"autoSave*",
         [](CMainWnd& w, const Notification& n, int) {
             // With no sender the label is empty. Since that differs from "--:--",
             // LoadAutoSavedScene is called with an empty label.
             const std::string label = n.sender != nullptr ? n.sender->Text() : "";
             // Only the literal placeholder text is skipped. Any other label is passed through as
             // the scene to load.
             if (label != "--:--") {
                 w.mManager->AutoSaves().LoadAutoSavedScene(label);
             }
         }},
    };
    // The array converts to a span of its full length, so adding an entry needs no other change.
    return kClicks;
}

std::span<const MainWndRoutes::ByNotification> MainWndRoutes::Selections() {
    // The unsuffixed entries ("ch_mute", "ch_phase") pass -1, while the suffixed ones pass the
    // strip's index.
    static const ByNotification kSelections[] = {
        {"ch_show_",
         [](CMainWnd& w, const Notification&, int i) { w.mManager->Outputs().SetChShow(i); }},
        {"ch_mute",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Outputs().SetChMute(-1); }},
        {"ch_mute_",
         [](CMainWnd& w, const Notification&, int i) { w.mManager->Outputs().SetChMute(i); }},
        {"ch_phase",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Outputs().SetChPhase(-1); }},
        {"ch_phase_",
         [](CMainWnd& w, const Notification&, int i) { w.mManager->Outputs().SetChPhase(i); }},
        {"ch_solo_",
         [](CMainWnd& w, const Notification&, int i) { w.mManager->Outputs().SetChSolo(i); }},
        {"main_mute*",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Volume().SetMainMute(); }},
        {"enableAutoSave",
         [](CMainWnd& w, const Notification&, int) {
             // The option is looked up by its fixed name rather than taken from the notification.
             // A missing control turns auto-save off.
             const toolkit::Control* option = w.Find("enableAutoSave");
             w.mManager->AutoSaves().SetAutoSave(option != nullptr && option->Selected());
         }},
        {"ch_synchronize_",
         [](CMainWnd& w, const Notification&, int i) {
             // Linking decides whether this index's button opens a menu. When it does not, the
             // selection change has no effect here.
             if (w.mManager->Linking().LinkGroupButtonOpensMenu(i)) {
                 w.OpenLinkGroupMenu(i);
             }
         }},
        {"delay_link_",
         [](CMainWnd& w, const Notification&, int i) {
             // The delay-link menu opens only while Linking offers it. The index tells the menu
             // which link button was used.
             if (w.mManager->Linking().OffersDelayLinkMenu()) {
                 w.OpenDelayLinkMenu(i);
             }
         }},
        // The routing options carry input (from 1) and output in their names.
        {"option_ch_in*", [](CMainWnd& w, const Notification& n,
                             int) { w.mManager->Inputs().SetRoutingOption(n.name); }},
    };
    // The routing option's full name goes to Inputs, which reads the input and output from it.
    return kSelections;
}

std::span<const MainWndRoutes::ByIndex> MainWndRoutes::Sliders() {
    // The suffixed and unsuffixed volume sliders call the same method, with the strip's index or
    // -1.
    static const ByIndex kSliders[] = {
        {"eq_slider_", [](CMainWnd& w, int i) { w.mManager->Eq().SetEqSlider(i); }},
        {"slider_ch_volume",
         [](CMainWnd& w, int) { w.mManager->Outputs().SetChVolumeSlider(-1, true, false, false); }},
        {"slider_ch_volume_",
         [](CMainWnd& w, int i) {
             // The three flags are identical in both volume entries, so the two sliders differ
             // only by the index they pass.
             w.mManager->Outputs().SetChVolumeSlider(i, true, false, false);
         }},
        {"slider_ch_delay_", [](CMainWnd& w, int i) { w.mManager->Delays().SetChDelaySlider(i); }},
        {"slider_main_volume*",
         [](CMainWnd& w, int) { w.mManager->Volume().SetMainVolumeSlider(); }},
        {"slider_acc*", [](CMainWnd& w, int) { w.mManager->Volume().SetAccSlider(); }},
    };
    // Each slider entry takes the index alone, so input sliders ignore it.
    return kSliders;
}

std::span<const MainWndRoutes::ByIndexAndFlag> MainWndRoutes::Steps() {
    // Band edits pass their band index with the direction. The crossover and volume edits ignore
    // the index.
    static const ByIndexAndFlag kSteps[] = {
        {"eq_freq_", [](CMainWnd& w, int i, bool up) { w.mManager->Eq().SetEqFreqUp(i, up); }},
        {"eq_q_", [](CMainWnd& w, int i, bool up) { w.mManager->Eq().SetEqQUp(i, up); }},
        {"eq_gain_", [](CMainWnd& w, int i, bool up) { w.mManager->Eq().SetEqGainUp(i, up); }},
        {"hp_freq", [](CMainWnd& w, int, bool up) { w.mManager->Eq().SetHpFreqUp(up); }},
        {"lp_freq", [](CMainWnd& w, int, bool up) { w.mManager->Eq().SetLpFreqUp(up); }},
        {"edit_ch_volume",
         [](CMainWnd& w, int, bool up) {
             // The unsuffixed volume edit steps the current channel, whereas its slider and commit
             // routes pass -1.
             w.mManager->Outputs().SetChVolumeUp(w.mManager->Outputs().CurrentChannel(), up);
         }},
        {"edit_ch_volume_",
         [](CMainWnd& w, int i, bool up) { w.mManager->Outputs().SetChVolumeUp(i, up); }},
        {"edit_ch_delay_",
         [](CMainWnd& w, int i, bool up) { w.mManager->Delays().SetChDelayUp(i, up); }},
        {"spk_delay_",
         [](CMainWnd& w, int i, bool up) { w.mManager->Delays().StepSpeakerDelay(i, up); }},
        {"edit_main_volume*",
         [](CMainWnd& w, int, bool up) { w.mManager->Volume().SetMainVolumeUp(up); }},
        {"edit_acc*", [](CMainWnd& w, int, bool up) { w.mManager->Volume().SetAccUp(up); }},
    };
    // Each entry passes the up flag through unchanged.
    return kSteps;
}

std::span<const MainWndRoutes::ByIndex> MainWndRoutes::BandReturns() {
    // Enter walks each band's edits from frequency to Q to gain. For example, Enter in "eq_freq_3"
    // focuses "eq_q_3".
    static const ByIndex kBandReturns[] = {
        {"eq_freq_", [](CMainWnd& w, int i) { w.FocusEdit("eq_q_" + std::to_string(i)); }},
        {"eq_q_", [](CMainWnd& w, int i) { w.FocusEdit("eq_gain_" + std::to_string(i)); }},
        {"eq_gain_", [](CMainWnd& w, int i) { w.FocusEdit(w.mManager->Eq().EditAfterGain(i)); }},
    };
    // After the gain edit, Eq picks the next edit's name. A name matching no control leaves the
    // focus in place.
    return kBandReturns;
}

std::span<const MainWndRoutes::ByIndexAndFlag> MainWndRoutes::Commits() {
    // All three band edits commit through the same call with their band index, and ignore whether
    // Enter or focus loss caused it.
    static const ByIndexAndFlag kCommits[] = {
        {"eq_freq_", [](CMainWnd& w, int i, bool) { w.mManager->Eq().SetChEqEdit(i); }},
        {"eq_q_", [](CMainWnd& w, int i, bool) { w.mManager->Eq().SetChEqEdit(i); }},
        {"eq_gain_", [](CMainWnd& w, int i, bool) { w.mManager->Eq().SetChEqEdit(i); }},
        {"hp_freq", [](CMainWnd& w, int,
                       bool isReturn) { w.mManager->Eq().SetCrossoverFreqEdit(true, isReturn); }},
        {"lp_freq", [](CMainWnd& w, int,
                       bool isReturn) { w.mManager->Eq().SetCrossoverFreqEdit(false, isReturn); }},
        {"edit_ch_delay_", [](CMainWnd& w, int i,
                              bool isReturn) { w.mManager->Delays().SetChDelayEdit(i, isReturn); }},
        {"edit_ch_volume",
         [](CMainWnd& w, int, bool isReturn) {
             // The unsuffixed volume edit commits with -1, like its slider and unlike its step
             // route.
             w.mManager->Outputs().SetChVolumeEdit(-1, isReturn);
         }},
        {"edit_ch_volume_",
         [](CMainWnd& w, int i, bool isReturn) {
             // The suffixed volume edit commits with the strip's own index.
             w.mManager->Outputs().SetChVolumeEdit(i, isReturn);
         }},
        {"spk_delay_",
         [](CMainWnd& w, int i, bool isReturn) {
             // Here focus loss does nothing. Only Enter commits a speaker delay.
             if (isReturn) {
                 w.mManager->Delays().SetSpeakerDelayEdit(
                     i);  // focus loss commits only on other models
             }
         }},
        {"edit_main_volume",
         [](CMainWnd& w, int, bool isReturn) { w.mManager->Volume().SetMainVolumeEdit(isReturn); }},
        {"edit_acc",
         [](CMainWnd& w, int, bool isReturn) { w.mManager->Volume().SetAccEdit(isReturn); }},
        {"edit_device_name_",
         [](CMainWnd& w, int, bool) { w.mManager->Device().CommitDeviceName(); }},
        {"edit_device_name",
         [](CMainWnd& w, int, bool) { w.mManager->Device().CommitDeviceName(); }},
    };
    // Both device-name edits commit the same way, whatever the suffix and whether Enter or focus
    // loss caused it.
    return kCommits;
}

std::span<const MainWndRoutes::ByIndex> MainWndRoutes::ItemSelections() {
    // None of the combo handlers uses the index. Each reads its combo's state itself.
    static const ByIndex kItems[] = {
        {"comb_ch_unit", [](CMainWnd& w, int) { w.mManager->Delays().OnDelayUnitChanged(); }},
        {"comb_eq_type", [](CMainWnd& w, int) { w.mManager->Eq().SetEqType(); }},
        {"hp_type", [](CMainWnd& w, int) { w.mManager->Eq().SetCrossoverType(true); }},
        {"lp_type", [](CMainWnd& w, int) { w.mManager->Eq().SetCrossoverType(false); }},
        {"hp_slop", [](CMainWnd& w, int) { w.mManager->Eq().SetCrossoverSlope(true); }},
        {"lp_slop", [](CMainWnd& w, int) { w.mManager->Eq().SetCrossoverSlope(false); }},
        {"btn_devices", [](CMainWnd& w, int) { w.mManager->Device().SetDevice(); }},
        {"btn_input_source", [](CMainWnd& w, int) { w.mManager->Inputs().SetInputSource(); }},
    };
    // "btn_devices" here reacts to choosing an item. Its double click is routed separately.
    return kItems;
}

std::span<const MainWndRoutes::ByNotification> MainWndRoutes::DoubleClicks() {
    // This table has a single entry, so a double click elsewhere reaches only DefaultNotify.
    static const ByNotification kDoubleClicks[] = {
        {"btn_devices",
         [](CMainWnd& w, const Notification&, int) { w.mManager->Device().EditDeviceName(); }},
    };
    return kDoubleClicks;
}

// The right-click menus.
std::span<const MainWndRoutes::ByNotification> MainWndRoutes::ContextMenus() {
    // This table has a single entry. A strip's enable option opens its menu on right-click, keyed
    // by the strip's index.
    static const ByNotification kContextMenus[] = {
        {"ch_enable_",
         [](CMainWnd& w, const Notification& n, int i) {
             // The strip menu is placed against the control found by name. Without that control,
             // no menu opens.
             if (const toolkit::Control* button = w.Find(n.name)) {
                 w.OpenStripMenu(i, *button);
             }
         }},
    };
    return kContextMenus;
}

// The caption's buttons end the notification's handling.
std::span<const MainWndRoutes::ByNotification> MainWndRoutes::Captions() {
    // These entries run before the click table, and a match ends Notify without DefaultNotify.
    static const ByNotification kCaptions[] = {
        {"minbtn",
         [](CMainWnd& w, const Notification&, int) {
             // Minimizing needs the window's widget. When Widget() gives none, the click does
             // nothing.
             if (QWidget* widget = w.Widget()) {
                 widget->showMinimized();
             }
         }},
        {"closebtn", [](CMainWnd& w, const Notification&, int) { w.CloseAskingFirst(); }},
    };
    // The close button goes through CloseAskingFirst, never closing the window directly.
    return kCaptions;
}

// A control taking the focus; any other hides the delay sliders.
std::span<const MainWndRoutes::ByIndex> MainWndRoutes::Focuses() {
    // Each of these handlers is reused by several entries, so a delay edit and its slider behave
    // alike.
    static constexpr auto kDelayFocus = [](CMainWnd& w, int i) {
        // The slider is shown before the output changes, so the slider belongs to the focused
        // strip.
        w.mManager->Delays().ShowDelaySlider(i);
        w.FocusOutput(i);
    };
    static constexpr auto kTrimFocus = [](CMainWnd& w, int i) {
        // A trim taking the focus hides any delay slider, since only delay focus shows one.
        w.mManager->Delays().HideDelaySliders();
        w.FocusOutput(i);
    };
    static constexpr auto kBandFocus = [](CMainWnd& w, int i) {
        w.mManager->Delays().HideDelaySliders();
        w.mManager->Chart().UpdateEqualizer(i);  // the band is marked on the chart
    };
    static const ByIndex kFocuses[] = {
        {"edit_ch_delay_", kDelayFocus},
        {"slider_ch_delay_", kDelayFocus},
        {"edit_ch_volume_", kTrimFocus},
        {"slider_ch_volume_", kTrimFocus},
        {"eq_freq_", kBandFocus},
        {"eq_q_", kBandFocus},
        {"eq_gain_", kBandFocus},
        {"spk_delay_",
         [](CMainWnd& w, int i) {
             // A speaker delay hides the strip delay sliders and sets the speaker focus by index.
             w.mManager->Delays().HideDelaySliders();
             w.mManager->Delays().SetSpeakerFocus(i);
         }},
    };
    // Any name matching no entry makes Notify hide the delay sliders instead.
    return kFocuses;
}

// The arrow keys move the focus along the value edits (focus_ring.cpp).
std::span<const MainWndRoutes::ByNameAndFlag> MainWndRoutes::FocusMoves() {
    // The edit's name and direction go straight to the focus ring, which finds the neighbour.
    static constexpr auto kAlongTheEdits = [](CMainWnd& w, const std::string& name, bool right) {
        w.MoveFocusAlongTheEdits(name, right);
    };
    // Every entry shares one handler, so only membership in this list matters.
    static const ByNameAndFlag kFocusMoves[] = {
        {"hp_freq", kAlongTheEdits},
        {"lp_freq", kAlongTheEdits},
        {"edit_main_volume", kAlongTheEdits},
        {"eq_freq_", kAlongTheEdits},
        {"eq_q_", kAlongTheEdits},
        {"eq_gain_", kAlongTheEdits},
        {"edit_ch_volume_", kAlongTheEdits},
        {"edit_ch_delay_", kAlongTheEdits},
    };
    // Edits missing from this list ignore the left and right arrows.
    return kFocusMoves;
}

std::span<const MainWndRoutes::ByNotification> MainWndRoutes::Charts() {
    // The one entry matches the chart by control name. OnChartNotification then sorts its
    // notifications by type.
    static const ByNotification kCharts[] = {
        {"equalizer", [](CMainWnd& w, const Notification& n, int) { w.OnChartNotification(n); }},
    };
    // Other control names reaching the final branch of Notify match no entry here.
    return kCharts;
}

namespace {

// This works on any range of routes with a name field. It answers by name alone and runs no
// handler.
template <typename Table>
bool AnyRouteMatches(const Table& table, const std::string& name) {
    // The scan stops at the first match. An empty table answers false.
    for (const auto& route : table) {
        if (RouteMatches(route.name, name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Each kind maps to one table. Calling this builds that table if no earlier call has. BandReturns
// has no kind, so it is never asked.
bool MainWndRoutes::IsRouted(RouteKind kind, const std::string& name) {
    switch (kind) {
        case RouteKind::Click:
            return AnyRouteMatches(Clicks(), name);
        case RouteKind::DoubleClick:
            return AnyRouteMatches(DoubleClicks(), name);
        case RouteKind::Selection:
            return AnyRouteMatches(Selections(), name);
        case RouteKind::Slider:
            return AnyRouteMatches(Sliders(), name);
        case RouteKind::Step:
            return AnyRouteMatches(Steps(), name);
        case RouteKind::Commit:
            return AnyRouteMatches(Commits(), name);
        case RouteKind::ItemSelect:
            return AnyRouteMatches(ItemSelections(), name);
        case RouteKind::Chart:
            return AnyRouteMatches(Charts(), name);
        case RouteKind::MenuItem:
            return AnyRouteMatches(MenuItems(), name);
        case RouteKind::Caption:
            return AnyRouteMatches(Captions(), name);
        case RouteKind::Focus:
            return AnyRouteMatches(Focuses(), name);
        case RouteKind::FocusMove:
            return AnyRouteMatches(FocusMoves(), name);
        case RouteKind::ContextMenu:
            return AnyRouteMatches(ContextMenus(), name);
    }
    // Every enumerator returns inside the switch. This line is reached only for a value outside
    // them.
    return false;
}

}  // namespace ui
