// The controller's worker jobs and the markers that let a job wait until the
// user-interface thread has applied every reply posted before.
#include "controller/core/job_runner.h"

#include <algorithm>
#include <chrono>

namespace controller {
namespace {

constexpr auto kMarkerPollPeriod = std::chrono::milliseconds(20);

}  // namespace

JobRunner::~JobRunner() {
    JoinJobs();
}
void JobRunner::Post(uint32_t message, uintptr_t wParam) {
    platform::PostMessage(mHwnd, message, wParam, 0);
}
void JobRunner::PostStep(SyncStep step) {
    Post(WM_CONTROLLER_STEP, static_cast<uintptr_t>(step));
}
void JobRunner::StartJob(std::function<void()> job) {
    JoinJobs();
    std::lock_guard<std::mutex> hold(mJobsLock);
    mJobs.emplace_back(std::move(job));
}
// Jobs run one at a time behind the loading window, so by the time the next
// one starts the earlier one has posted its last message and is ending.
void JobRunner::JoinJobs() {
    std::vector<std::thread> jobs;
    {
        std::lock_guard<std::mutex> hold(mJobsLock);
        jobs.swap(mJobs);
    }
    for (auto& job : jobs) {
        if (job.joinable()) {
            job.join();
        }
    }
}
// Messages are handled in order, so once the UI thread has handled a marker
// posted now, every reply posted before it has been applied.
bool JobRunner::WaitMarkerHandled(int timeoutMs) {
    uint64_t marker = 0;
    {
        std::lock_guard<std::mutex> hold(mMarkerLock);
        marker = ++mMarkersPosted;
    }
    if (!platform::PostMessage(mHwnd, WM_JOB_MARKER, static_cast<uintptr_t>(marker), 0)) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> hold(mMarkerLock);
    while (mMarkersHandled < marker) {
        if (mShuttingDown.load() || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        mMarkerHandled.wait_for(hold, kMarkerPollPeriod);
    }
    return true;
}
void JobRunner::OnJobMarker(uintptr_t marker) {
    {
        std::lock_guard<std::mutex> hold(mMarkerLock);
        mMarkersHandled = std::max<uint64_t>(mMarkersHandled, marker);
    }
    mMarkerHandled.notify_all();
}

}  // namespace controller
