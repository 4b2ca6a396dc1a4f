// The main window's message queue without a screen: what the link and the
// jobs post to the window waits here until the test's user-interface thread
// takes it and handles it as the window would.
#pragma once

#include <deque>
#include <mutex>
#include <utility>

#include "platform/message_post.h"

namespace testkit {

class QueueSink final : public platform::MessageSink {
public:
    // Keeps what is posted to this window (the main page's, 1, unless told).
    explicit QueueSink(platform::WindowHandle target = 1) : mTarget(target) {}
    bool Post(platform::PostedMessage message) override {
        if (message.target != mTarget) {
            return false;
        }
        std::lock_guard<std::mutex> hold(mLock);
        mQueue.push_back(std::move(message));
        return true;
    }
    bool Empty() {
        std::lock_guard<std::mutex> hold(mLock);
        return mQueue.empty();
    }
    bool Take(platform::PostedMessage* message) {
        std::lock_guard<std::mutex> hold(mLock);
        if (mQueue.empty()) {
            return false;
        }
        *message = std::move(mQueue.front());
        mQueue.pop_front();
        return true;
    }

private:
    platform::WindowHandle mTarget;
    std::mutex mLock;
    std::deque<platform::PostedMessage> mQueue;
};

}  // namespace testkit
