/*
 * Runs one piece of work at a time on mThread. Launch joins any earlier thread, clears the stop
 * flag and marks the worker running until the work returns. A transfer reports through an observer
 * that posts messages and ends with one final message. Stop is polled between blocks and during
 * the factory-reset pause.
 */
#include "controller/firmware/upgrade_worker.h"

#include <chrono>
#include <utility>

#include "app/log.h"
#include "controller/core/controller_messages.h"

namespace controller {
namespace {

// Posts what the upgrade reports to the window.
class PostingObserver final : public firmware::UpgradeObserver {
public:
    PostingObserver(platform::WindowHandle window, uint32_t startedMessage)
        : mWindow(window), mStartedMessage(startedMessage) {}
    void OnStarted(firmware::UpgradeTarget) override {
        // A startedMessage of 0 means the window wants no start notice.
        if (mStartedMessage != 0) {
            platform::PostMessage(mWindow, mStartedMessage, 0, 0);
        }
    }
    void OnProgress(int percent) override {
        platform::PostMessage(mWindow, WM_UPG_PROGRESS, static_cast<uintptr_t>(percent), 0);
    }

private:
    platform::WindowHandle mWindow;
    uint32_t mStartedMessage;
};

}  // namespace

UpgradeWorker::~UpgradeWorker() {
    // Stopping before joining keeps the destructor from waiting out a whole transfer or the reset
    // pause.
    Stop();
    Join();
}

void UpgradeWorker::Join() {
    if (mThread.joinable()) {
        mThread.join();
    }
}

firmware::ImageRefusal UpgradeWorker::Refusal() {
    // Joining first orders the read of mRefusal after the worker's write to it.
    Join();
    return mRefusal;
}

void UpgradeWorker::Launch(std::function<void()> work) {
    // Assigning to a thread that is still joinable calls std::terminate, hence the join. Clearing
    // mStop keeps an earlier Stop from ending the new work.
    Join();
    mStop.store(false);
    mRunning.store(true);
    mThread = std::thread([this, work = std::move(work)] {
        work();
        mRunning.store(false);
    });
}

void UpgradeWorker::StartTransfer(device::DeviceLink& link, const UpgradeSetup& setup,
                                  std::filesystem::path image, platform::WindowHandle window,
                                  uint32_t startedMessage) {
    Join();  // the last transfer's refusal is its own until then
    mRefusal = {};
    firmware::ImageRules rules = setup.rules;
    for (const auto& [file, written] : setup.writtenFiles) {
        // Paths compare lexically, so only the same spelling of a written file gets its size and
        // sum checked. Any other file keeps setup.rules as given.
        if (file == image) {
            rules.writtenAs = written;
        }
    }
    // link is captured by reference and must outlive the work.
    Launch([this, &link, rules, timings = setup.timings, image = std::move(image), window,
            startedMessage] {
        firmware::UpgradeSession session(link, rules, timings);
        PostingObserver observer(window, startedMessage);
        const firmware::UpgradeOutcome outcome =
            firmware::RunUpgrade(session, image, observer, [this] { return mStop.load(); });
        uint32_t last = WM_UPG_OK;
        // Each outcome posts exactly one last message. A start other than UPG_STARTED also keeps
        // its refusal for Refusal().
        if (outcome.startResult != firmware::UPG_STARTED) {
            mRefusal = outcome.refusal;
            last = WM_UPG_LOAD_FAIL;
        } else if (!outcome.Succeeded()) {
            last = WM_UPG_FAIL;
        }
        platform::PostMessage(window, last, 0, 0);
    });
}

void UpgradeWorker::StartFactoryReset(device::DeviceLink& link, platform::WindowHandle window,
                                      int pauseMs) {
    Launch([this, &link, window, pauseMs] {
        app::Log("Factory default thread start!\n");
        // Short steps, so that a closing window does not wait out the pause.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(pauseMs);
        // With the default 1000 ms this is about a hundred 10 ms sleeps. A Stop skips both the
        // reset and WM_DEVICE_REBOOT.
        while (!mStop.load() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!mStop.load()) {
            link.MCU_Factory_Default_Ctrl();
            platform::PostMessage(window, WM_DEVICE_REBOOT, 0, 0);
        }
        app::Log("Factory default thread end!\n");
    });
}

}  // namespace controller
