// Calls from the engine's threads onto the window's thread. Post returns at
// once; Send waits for the result and gives up with a default value once the
// window closes, so that no worker stays blocked on a window that is going
// away.
#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

namespace kestrel {

// Wakes the bridge on the window's thread. It is called by name, so the
// queued call crossing the threads is made and freed by Qt alone: nothing
// of ours travels through Qt's event queue.
class BridgeWaker : public QObject {
    Q_OBJECT
public:
    explicit BridgeWaker(std::function<void()> wake) : wake_(std::move(wake)) {}
    Q_INVOKABLE void Wake() { wake_(); }

private:
    std::function<void()> wake_;
};

class WindowBridge {
public:
    // The calls run on the thread of `window`, carried by its event queue;
    // those still queued go with the bridge (made with the window).
    explicit WindowBridge(QObject *window) : window_(window), waker_([this] { RunQueuedTask(); }) {}
    WindowBridge(const WindowBridge &) = delete;
    WindowBridge &operator=(const WindowBridge &) = delete;

    // Runs `f` on the window's thread: at once there, else queued.
    template <class F>
    void Post(F f);
    template <class F>
    auto Send(F f) -> decltype(f());

    // From now on nothing new is queued, and every waiting Send returns.
    void Close();
    bool Closing() const { return closing_.load(); }

    // Queues `task` for the window's thread. The task itself passes through
    // a queue under a lock of ours, and Qt only carries the wake-up, so the
    // hand-over is ordered for every checker, not only for Qt.
    void Enqueue(std::function<void()> task);

private:
    void RunQueuedTask();

    QObject *window_;
    BridgeWaker waker_;

    std::mutex queueMutex_;
    std::deque<std::function<void()>> queued_; // for the window's thread, oldest first

    std::mutex callMutex_;
    std::condition_variable callDone_;
    std::atomic<bool> closing_{false};
};

template <class F>
void WindowBridge::Post(F f)
{
    if (QThread::currentThread() == window_->thread()) {
        f();
        return;
    }
    if (closing_.load())
        return;
    Enqueue(std::move(f));
}

template <class F>
auto WindowBridge::Send(F f) -> decltype(f())
{
    using R = decltype(f());
    if (QThread::currentThread() == window_->thread())
        return f();

    struct Call {
        bool running = false;
        bool done = false;
        bool abandoned = false;
        std::conditional_t<std::is_void_v<R>, char, R> result{};
    };
    auto call = std::make_shared<Call>();
    if (closing_.load())
        return R();
    Enqueue([this, call, &f] {
        {
            std::lock_guard lock(callMutex_);
            if (call->abandoned || closing_.load())
                return;
            call->running = true;
        }
        if constexpr (std::is_void_v<R>)
            f();
        else
            call->result = f();
        {
            std::lock_guard lock(callMutex_);
            call->running = false;
            call->done = true;
        }
        callDone_.notify_all();
    });

    std::unique_lock lock(callMutex_);
    callDone_.wait(lock, [&] { return call->done || (closing_.load() && !call->running); });
    if (!call->done) {
        call->abandoned = true;
        return R();
    }
    if constexpr (!std::is_void_v<R>)
        return call->result;
}

} // namespace kestrel
