// The bytes a download receives and how fast they come: the pool's
// transfers add what arrives, a ticker reads it about once a second.
#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kestrel {

class TransferMeter {
public:
    using Clock = std::chrono::steady_clock;

    // The speed is that of the last kWindow: steady enough to read, quick
    // to follow a change.
    static constexpr std::chrono::seconds kWindow{5};

    // Forgets everything: a new download.
    void Reset();
    // From any thread.
    void Add(qint64 bytes) { bytes_ += bytes; }
    qint64 Bytes() const { return bytes_.load(); }
    // Bytes a second over the last kWindow up to `now` (over the time since
    // the first reading while that is shorter); 0 until two readings lie
    // apart. From one thread at a time.
    qint64 PerSecond(Clock::time_point now);

private:
    std::atomic<qint64> bytes_{0};
    std::deque<std::pair<Clock::time_point, qint64>> readings_;
};

// The time left for `bytesLeft` at `perSecond`, in whole seconds; -1 when
// it cannot be told.
int SecondsLeft(qint64 bytesLeft, qint64 perSecond);

// How often a download tells its bytes, speed and time left.
constexpr std::chrono::milliseconds kRateTickMs{1000};

// Calls `tick` every `period` on a thread of its own, until destroyed.
class Ticker {
public:
    Ticker(std::function<void()> tick, std::chrono::milliseconds period);
    ~Ticker();
    Ticker(const Ticker &) = delete;
    Ticker &operator=(const Ticker &) = delete;

private:
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace kestrel
