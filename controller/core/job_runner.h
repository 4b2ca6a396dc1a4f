// The controller's worker jobs and the messages they post back: a job runs on
// a worker thread, talks to the device and reaches the profiles and the view
// only through messages the user-interface thread handles in order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "controller/core/controller_messages.h"
#include "platform/message_post.h"

namespace controller {

class JobRunner {
public:
    JobRunner() = default;
    ~JobRunner();
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // The window the messages go to; set once the main page exists.
    void SetWindow(platform::WindowHandle window) { mHwnd = window; }
    platform::WindowHandle Window() const { return mHwnd; }

    void Post(uint32_t message, uintptr_t wParam = 0);
    void PostStep(SyncStep step);
    // Starts a job once the one before has ended.
    void StartJob(std::function<void()> job);
    void JoinJobs();
    // Marks a posted marker's number and waits until the UI thread handled
    // it; false on time-out or shutdown.
    bool WaitMarkerHandled(int timeoutMs);
    // A job's marker reached the UI thread (WM_JOB_MARKER).
    void OnJobMarker(uintptr_t marker);

    // Set when the controller is going away: running jobs stop early.
    void ShutDown() { mShuttingDown.store(true); }
    bool ShuttingDown() const { return mShuttingDown.load(); }
    const std::atomic<bool>& ShutdownFlag() const { return mShuttingDown; }

private:
    platform::WindowHandle mHwnd = platform::kNoWindow;
    // Job markers: posted by a job, handled on the UI thread.
    std::mutex mMarkerLock;
    std::condition_variable mMarkerHandled;
    uint64_t mMarkersPosted = 0;   // guarded by mMarkerLock
    uint64_t mMarkersHandled = 0;  // guarded by mMarkerLock
    // Worker jobs; joined when finished and at destruction, so none outlives
    // the controller.
    std::mutex mJobsLock;
    std::vector<std::thread> mJobs;  // guarded by mJobsLock
    std::atomic<bool> mShuttingDown{false};
};

}  // namespace controller
