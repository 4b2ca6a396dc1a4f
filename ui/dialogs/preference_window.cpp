/*
 * Shows preferences that take effect as soon as an option is toggled: whether phase and mute are
 * linked, and whether USB runs in the UDP or the SCP mode. Prepare shows the manager's current
 * state in the options. OnOptionChanged writes each change straight back, so closing by any route
 * confirms and nothing is rolled back.
 */
#include "ui/dialogs/preference_window.h"

#include <QString>

#include "app/log.h"
#include "ui/dialogs/message_box.h"

namespace ui {
namespace {

// Control names are compared ignoring case, so "CH_LINK_MUTE" matches "ch_link_mute".
bool NameIs(const toolkit::Notification& notification, const char* name) {
    return QString::fromStdString(notification.name)
               .compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0;
}

void ShowSelected(toolkit::Window& window, const char* name, bool selected) {
    if (toolkit::Control* option = window.Find(name)) {
        option->SetSelected(selected, false);
    }
}

}  // namespace

CPreferenceWnd::CPreferenceWnd(controller::EqualizerManager& manager)
    : DialogFrame("PreferenceWnd", "prefwnd"), mManager(manager) {}

void CPreferenceWnd::Prepare(toolkit::Window* owner) {
    CreateOver(owner, "XML_PREFERENCE");
    ShowSelected(*this, "ch_link_phase", mManager.Rules().LinksPhase());
    ShowSelected(*this, "ch_link_mute", mManager.Rules().LinksMute());
    // The two USB options show one flag from opposite sides, so exactly one of them is selected.
    ShowSelected(*this, "ch_usb_udp", !mManager.Inputs().UsbModeIsScp());
    ShowSelected(*this, "ch_usb_scp", mManager.Inputs().UsbModeIsScp());
}

void CPreferenceWnd::Notify(const toolkit::Notification& notification) {
    LogNotification(notification);
    if (IsClickOn(notification, "confirm_btn") || IsClickOn(notification, "closebtn")) {
        Close(kBoxConfirm);
        return;
    }
    if (notification.type == toolkit::kNotifySelectChanged) {
        OnOptionChanged(notification);
    }
    DefaultNotify(notification);
}

void CPreferenceWnd::OnOptionChanged(const toolkit::Notification& notification) {
    app::Log("on option %s DUI_MSGTYPE_SELECTCHANGED index %d\n", notification.name.c_str(),
             notification.userDataInt);
    // A notification without a sender counts as a cleared option.
    const bool selected = notification.sender != nullptr && notification.sender->Selected();
    if (NameIs(notification, "ch_link_phase")) {
        // SetLinkOptions takes both flags, mute first and then phase, so the flag that is not
        // being changed is passed back at its current value.
        mManager.Rules().SetLinkOptions(mManager.Rules().LinksMute(), selected);
        app::Log("m_pEqualizerManager->mLinkPhase %d\n", selected ? 1 : 0);
    } else if (NameIs(notification, "ch_link_mute")) {
        mManager.Rules().SetLinkOptions(selected, mManager.Rules().LinksPhase());
        app::Log("m_pEqualizerManager->mLinkMute %d\n", selected ? 1 : 0);
    } else if (NameIs(notification, "ch_usb_udp")) {
        // Selecting UDP turns the SCP mode off; clearing it turns SCP on.
        mManager.Inputs().SetUsbMode(!selected);
    } else if (NameIs(notification, "ch_usb_scp")) {
        mManager.Inputs().SetUsbMode(selected);
    }
}

void CPreferenceWnd::OnCloseRequest() {
    Close(kBoxConfirm);
}

int OpenPreferenceWindow(toolkit::Window* owner, controller::EqualizerManager& manager) {
    CPreferenceWnd window(manager);
    window.Prepare(owner);
    return window.RunModal();
}

}  // namespace ui
