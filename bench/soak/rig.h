// The pieces the soak drives, wired together as the program wires them: the
// main window's queue, the virtual amplifier behind the HID seam, the
// controller with a page of controls and the user-interface services, the
// mixer window once opened, and the probe on what the amplifier receives.
// The windows are stand-ins without a screen: they remember what they are
// told, answer every question at once and leave the changes to the soak.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bench/soak/readings.h"
#include "bench/stand_ins.h"
#include "controller/equalizer_manager.h"
#include "controller/mixer.h"
#include "model/profile.h"
#include "platform/message_post.h"
#include "testkit/fake_controls.h"
#include "testkit/queue_sink.h"
#include "virtual_device/demo_amplifier.h"
#include "virtual_device/virtual_hid_backend.h"

namespace soak {

// The settings file goes to a folder of its own, removed at the end.
class ScratchConfig {
public:
    ScratchConfig();
    ~ScratchConfig();
    ScratchConfig(const ScratchConfig&) = delete;
    ScratchConfig& operator=(const ScratchConfig&) = delete;

private:
    std::filesystem::path mDir;
};

using Control = testkit::FakeControl;
using Page = testkit::FakePage;

class SoakRig {
public:
    SoakRig();
    ~SoakRig();
    SoakRig(const SoakRig&) = delete;
    SoakRig& operator=(const SoakRig&) = delete;

    bool ConnectAndSynchronise();
    // From here on every output report the amplifier receives is counted.
    void ListenToWrites();
    // The mixer window of `source`, driving the mixer page.
    void OpenMixer(int source);

    controller::EqualizerManager& Manager() { return *mManager; }
    controller::Mixer& Mixer() { return *mMixer; }
    Page& MainPage() { return mPage; }
    Control& MixerSlider(int output, int row);
    bench::CopyingChart& Chart() { return mUi.mChart; }
    WriteProbe& Probe() { return mProbe; }
    virtual_device::VirtualAmplifier& Amplifier() { return *mDemo.amplifier; }
    virtual_device::AmplifierProtocol& Protocol() { return *mDemo.protocol; }

    void HoldPointer() { mUi.mPointerHeld = true; }
    void ReleasePointer() { mUi.mPointerHeld = false; }

    // A notification as the window delivers it: the edit history watches it.
    template <typename Action>
    void Deliver(Action&& action) {
        mManager->Tuning().History().BeforeNotification();
        action();
        mManager->Tuning().History().AfterNotification();
        Pump();
    }

    // Handles what is posted to the main window, as its event loop would.
    void Pump();
    // Until the link is idle and nothing posted is left; false when the link
    // stays busy for 10 s.
    bool Settle();

private:
    // Pumps every 2 ms for up to `span`, stopping early once `done`.
    template <typename Done>
    bool PumpFor(Clock::duration span, Done&& done);

    std::shared_ptr<testkit::QueueSink> mQueue = std::make_shared<testkit::QueueSink>(1);
    std::shared_ptr<virtual_device::VirtualHidBackend> mBackend =
        std::make_shared<virtual_device::VirtualHidBackend>();
    virtual_device::DemoAmplifier mDemo = virtual_device::MakeDemoAmplifier(L"AMP-SOAK");
    Page mPage{1};
    Page mMixerPage{2};
    bench::QuietUi mUi;
    std::unique_ptr<controller::EqualizerManager> mManager;
    std::unique_ptr<controller::Mixer> mMixer;
    WriteProbe mProbe;
};

}  // namespace soak
