/*
 * Measures download speed from timed readings of a byte counter, estimates the time left, and runs
 * a callback periodically. Each call to PerSecond stores one reading, so its result depends on
 * regular calls.
 */
#include "app/transfer_meter.h"

namespace kestrel {

void TransferMeter::Reset()
{
    bytes_ = 0;
    readings_.clear();
}

qint64 TransferMeter::PerSecond(Clock::time_point now)
{
    readings_.emplace_back(now, bytes_.load());
    // The oldest reading kept lies at most kWindow back.
    while (readings_.size() > 2 && now - readings_[1].first >= kWindow)
        readings_.pop_front();
    const auto &[then, before] = readings_.front();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - then).count();
    if (ms <= 0)
        return 0;
    return (readings_.back().second - before) * 1000 / ms;
}

int SecondsLeft(qint64 bytesLeft, qint64 perSecond)
{
    if (bytesLeft < 0 || perSecond <= 0)
        return -1;
    // Rounds up, so 1001 bytes at 1000 a second give 2 seconds; the result is capped at 100 hours.
    return int(std::min<qint64>((bytesLeft + perSecond - 1) / perSecond, 100 * 3600));
}

Ticker::Ticker(std::function<void()> tick, std::chrono::milliseconds period)
        : thread_([this, tick = std::move(tick), period] {
              std::unique_lock lock(mutex_);
              while (!stop_.wait_for(lock, period, [this] { return stopping_; })) {
                  // The tick runs unlocked, so the destructor can set stopping_ meanwhile; its
                  // join then waits for that tick.
                  lock.unlock();
                  tick();
                  lock.lock();
              }
          })
{}

Ticker::~Ticker()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}

} // namespace kestrel
