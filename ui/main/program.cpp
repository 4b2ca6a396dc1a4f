#include "ui/main/program.h"

#include <QApplication>
#include <chrono>
#include <memory>
#include <optional>

#include "app/command_line.h"
#include "app/log.h"
#include "app/model_cfg.h"
#include "device/hid_backend_chain.h"
#include "device/hidapi_backend.h"
#include "model/filter_import_summary.h"
#include "platform/file_names.h"
#include "toolkit/qt_setup.h"
#include "toolkit/text_resources.h"
#include "ui/dialogs/message_box.h"
#include "ui/main/device_notice.h"
#include "ui/main/display_restart.h"
#include "ui/main/display_watch.h"
#include "ui/main/main_wnd.h"
#include "ui/main/steps_handover.h"
#include "ui/main/system_close.h"
#include "ui/main/virtual_handover.h"
#include "ui/main/virtual_plugging.h"
#include "ui/skin/display_scale.h"
#include "ui/skin/languages.h"
#include "ui/skin/skin_setup.h"
#include "virtual_device/demo_amplifier.h"
#include "virtual_device/virtual_hid_backend.h"

namespace ui {

// A second copy only says that the first runs; given a file (a tune file
// opened from the desktop), it says how to open it there.
void TellSecondInstance(const std::string& tuneFile) {
    app::Log("another instance is running\n");
    if (tuneFile.empty()) {
        ShowMessage(nullptr, "${tips}", "${mutex_tips}");
        return;
    }
    const std::string text = model::FillInValues(toolkit::Translate("${file_open_in_running}"),
                                                 {platform::FileNameOf(tuneFile)});
    ShowMessage(nullptr, "${tips}", text);
}

int RunProgram(int argc, char** argv, const ProgramOptions& options) {
    toolkit::PrepareQtEnvironment();
    QApplication application(argc, argv);
    toolkit::SetUpApplication();
    SetUpSkin();
    SetUpLanguages(app::CurrentModelCfg());
    SetDisplayScale(ChooseDisplayScale());
    if (!options.firstInstance) {
        TellSecondInstance(options.tuneFile);
        return 0;
    }

    auto backends = std::make_shared<device::HidBackendChain>();
    backends->Add(std::make_shared<device::HidapiBackend>());
    auto virtualBackend = std::make_shared<virtual_device::VirtualHidBackend>();
    virtual_device::DemoAmplifier demo;
    std::string demoPath;
    if (options.virtualDevice) {
        std::optional<virtual_device::VersionNumber> firmware;
        if (options.virtualFirmwareMajor >= 0 && options.virtualFirmwareMinor >= 0) {
            firmware =
                virtual_device::VersionNumber{static_cast<uint8_t>(options.virtualFirmwareMajor),
                                              static_cast<uint8_t>(options.virtualFirmwareMinor)};
        }
        demo = virtual_device::MakeDemoAmplifier(L"VTA3300-DEMO", firmware);
        if (options.restarted) {
            TakeVirtualState(*demo.protocol);  // the tune it played before the restart
        }
        demoPath = virtualBackend->Add(demo.amplifier);
        backends->Add(virtualBackend);
    }

    int result = 0;
    {
        CMainWnd window(backends);
        if (demo.amplifier) {
            AnnounceVirtualPlugging(*demo.amplifier, demoPath, window.Handle());
            window.SetVirtualAmplifier(demo.amplifier);
        }
        window.SetOnClosed([] { QApplication::exit(0); });
        if (options.restarted) {
            window.Manager().Tuning().TakeKeptFromRestart(StepsHandoverFile());
        }
        window.SetRestartStarter(KeepingVirtualState(
            KeepingUndoSteps(
                ProgramStarter(RestartArguments(app::WithoutTuneFile(options.arguments))),
                window.Manager().Tuning()),
            demo.protocol));
        auto systemClose = CloseOnSystemRequest(window);
        // A monitor plugged in fires several signals: one decision for all.
        DisplayWatch displayWatch(std::chrono::milliseconds(500),
                                  [&window] { window.OnDisplayChanged(ChooseDisplayScale()); });
        displayWatch.WatchScreens();
        if (window.Start()) {
            if (!options.tuneFile.empty()) {
                window.Manager().Files().OpenWhenRead(options.tuneFile);
            }
            result = QApplication::exec();
        }
        if (demo.amplifier) {
            demo.amplifier->SetPlugListener(nullptr);
        }
    }
    app::CloseLog();
    return result;
}

}  // namespace ui
