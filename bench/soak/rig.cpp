/*
 * Builds and drives the soak's rig. The constructor routes posted messages into the queue, adds
 * the demo amplifier to the virtual backend and initialises the controller on the main page. The
 * destructor drops the write listener first, then the mixer and the controller, and last the
 * message sink. Pump handles posted messages on the calling thread, and PumpFor and Settle repeat
 * it against a deadline or until the link goes idle.
 */
#include "bench/soak/rig.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "controller/posted_messages.h"

namespace soak {

ScratchConfig::ScratchConfig() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tq-soak-XXXXXX").string();
    // mkdtemp fills in the X's in place. On failure mDir stays empty, the environment is left
    // untouched and the destructor removes nothing.
    if (::mkdtemp(pattern.data()) != nullptr) {
        mDir = pattern;
        ::setenv("XDG_CONFIG_HOME", mDir.c_str(), 1);
    }
}

ScratchConfig::~ScratchConfig() {
    std::error_code ignored;
    if (!mDir.empty()) {
        std::filesystem::remove_all(mDir, ignored);
    }
}

SoakRig::SoakRig() {
    platform::SetMessageSink(mQueue);
    mBackend->Add(mDemo.amplifier);
    mManager = std::make_unique<controller::EqualizerManager>(mBackend);
    mManager->Init(mPage, mUi);
}

SoakRig::~SoakRig() {
    mDemo.amplifier->SetWriteListener(nullptr);
    mMixer.reset();
    mManager.reset();
    platform::SetMessageSink(nullptr);
}

template <typename Done>
bool SoakRig::PumpFor(Clock::duration span, Done&& done) {
    const auto until = Clock::now() + span;
    while (Clock::now() < until) {
        Pump();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

bool SoakRig::ConnectAndSynchronise() {
    mManager->Device().UpdateDeviceList();
    mManager->Device().SelectFirstDevice();
    // Read before connecting, so only a HideLoading from this connect counts. It and the
    // synchronised flag must both hold within 60 s.
    const int hiddenBefore = mUi.mLoadingHidden;
    mManager->Device().ConnectDevice(false);
    return PumpFor(std::chrono::seconds(60), [&] {
        return mManager->Context().IsSynchronised() && mUi.mLoadingHidden > hiddenBefore;
    });
}

void SoakRig::ListenToWrites() {
    mDemo.amplifier->SetWriteListener(
        [this](const std::vector<uint8_t>& report) { mProbe.OnReport(report); });
}

void SoakRig::OpenMixer(int source) {
    mMixer = std::make_unique<controller::Mixer>(mManager->Context(), mManager->Inputs(),
                                                 mManager->Bridging(), mMixerPage, source);
}

Control& SoakRig::MixerSlider(int output, int row) {
    // Output 2, row 3 gives box_volume_2_3.
    return mMixerPage.Get("box_volume_" + std::to_string(output) + "_" + std::to_string(row));
}

void SoakRig::Pump() {
    platform::PostedMessage message;
    while (mQueue->Take(&message)) {
        controller::HandlePostedMessage(*mManager, mUi, message);
    }
}

// The replies to what went out are read before the queue goes idle, so the
// messages they post are queued by then: settled when none is left.
bool SoakRig::Settle() {
    for (;;) {
        Pump();
        if (!mManager->Link().WaitCmdQueueIdle(std::chrono::seconds(10))) {
            return false;
        }
        // Otherwise the messages pumped next may queue more commands, so the loop waits again.
        if (mQueue->Empty()) {
            return true;
        }
    }
}

}  // namespace soak
