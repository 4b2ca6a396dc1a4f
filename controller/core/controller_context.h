// What the controller's parts share: the working profile and the stored
// scenes, the device link, the main page's controls, the user-interface
// services and the jobs. Each part keeps its own state; this holds only what
// several of them read or write, and the two page-wide views any part may
// ask for (an output selected, the whole profile shown).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controller/core/control_lookup.h"
#include "controller/core/job_runner.h"
#include "controller/core/output_names.h"
#include "controller/core/ui_services.h"
#include "device/device_link.h"
#include "device/tick.h"
#include "jobs/reply_applier.h"
#include "jobs/state_readback.h"
#include "model/profile.h"
#include "model/profile_file.h"
#include "toolkit/control_access.h"

namespace controller {

using Ctl = toolkit::ControlHandle;

// The look of "btnConnect".
enum class ConnectLook { kDisconnected, kConnecting, kConnected };

// The amplifier's ten scene slots as last read (scene k is slot k - 1).
struct SceneStore {
    std::vector<model::Profile> profiles =
        std::vector<model::Profile>(11);  // index k = scene k (0 unused)
    // Each slot keeps the whole name the amplifier stores (its 16 bytes).
    std::array<std::u16string, 10> names;
    uint32_t validMask = 0;
};

struct ControllerContext {
    ControllerContext(device::DeviceLink& deviceLink, JobRunner& jobRunner)
        : link(deviceLink), jobs(jobRunner) {}
    ControllerContext(const ControllerContext&) = delete;
    ControllerContext& operator=(const ControllerContext&) = delete;

    model::Profile profile;
    SceneStore scenes;
    // The installer's names of the outputs, the program's own.
    OutputNames outputNames;
    device::DeviceLink& link;
    JobRunner& jobs;
    ControlLookup controls;
    // Set once by Init; null before.
    toolkit::ControlAccess* page = nullptr;
    UiServices* ui = nullptr;
    // The millisecond clock of the rate limits; a test may set its own.
    std::function<int64_t()> nowMs = device::TickMs;

    ConnectLook look = ConnectLook::kDisconnected;
    // The band counts the device reported, used by every read of its state.
    jobs::BandCounts jobBands{};
    // Set when the device acknowledged a factory default: it is restarting,
    // so its departure from the bus is no unplugged cable. Cleared when it is
    // connected again.
    std::atomic<bool> rebootExpected{false};
    // Set with rebootExpected by a factory default; the next read of the
    // amplifier takes it: the tune it finds is the factory's, not another
    // one the user should wonder about.
    std::atomic<bool> factoryResetDone{false};
    // The forced update's state, as the connection must know it: offered and
    // not yet run, its window closed (until the next connection), and the
    // unplug notice held back while its transfer reboots the device.
    bool forceUpdatePending = false;
    bool forceUpdateWindowClosed = false;
    bool plugOutMsgSuppressed = false;
    // The folder of the automatic saves and of a tune kept from offline work
    // as a test set it; empty: the user's own (AutoSaveFolder).
    std::string autoSaveFolder;

    // The page-wide views, provided by the page view.
    std::function<void(int)> selectOutput;
    std::function<void()> showWholeProfile;
    std::function<void()> showOutputNames;
    void SetCurChannelChange(int channel) { selectOutput(channel); }
    void SetReadProfileToView() { showWholeProfile(); }
    // The strips and the current output's label show the outputs' names again.
    void ShowOutputNames() {
        if (showOutputNames) {
            showOutputNames();
        }
    }

    bool IsSynchronised() const { return look == ConnectLook::kConnected; }
    ConnectLook Look() const { return look; }
    bool IsRebootExpected() const { return rebootExpected.load(); }
    bool IsOutput(int channel) const;
    bool AskToConfirm(const std::string& text);
    // The device address of one output in the current scene.
    device::ChannelRange RangeOf(int channel) const;
    // The profile file reader and writer, its messages shown to the user;
    // the files it writes keep the outputs' names.
    model::ProfileFile ProfileFiles();
    // The folder of the automatic saves and of a tune kept from offline
    // work, ending in '/': "autoSave" in the user's own data folder (never
    // the current one, where anyone may have planted a file to be loaded and
    // sent with one click), unless a test moved it. Empty when there is no
    // safe one.
    std::string AutoSaveFolder();
    // The working profile for scene 0, a stored scene's for 1 to 10.
    model::Profile* ProfileOfScene(int scene);
    // The working profile and the stored scenes' as the shared reply
    // handlers take them.
    jobs::ReplyTargets ReportTargets();
};

}  // namespace controller
