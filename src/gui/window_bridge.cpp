#include "gui/window_bridge.h"

namespace kestrel {

void WindowBridge::Enqueue(std::function<void()> task)
{
    {
        std::lock_guard lock(queueMutex_);
        queued_.push_back(std::move(task));
    }
    // One wake-up per task, so the tasks keep their places among the
    // window's other events.
    QMetaObject::invokeMethod(&waker_, "Wake", Qt::QueuedConnection);
}

void WindowBridge::RunQueuedTask()
{
    std::function<void()> task;
    {
        std::lock_guard lock(queueMutex_);
        if (queued_.empty())
            return;
        task = std::move(queued_.front());
        queued_.pop_front();
    }
    task();
}

void WindowBridge::Close()
{
    {
        std::lock_guard lock(callMutex_);
        closing_ = true;
    }
    callDone_.notify_all();
}

} // namespace kestrel
