#include "web/retry_pause.h"

#include <algorithm>
#include <thread>

namespace kestrel {

bool PauseUnlessStopped(std::chrono::milliseconds pause, const std::function<bool()> &stop)
{
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + pause;
    for (;;) {
        if (stop && stop())
            return false;
        const auto left = until - Clock::now();
        if (left <= Clock::duration::zero())
            return true;
        std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(10)));
    }
}

qint64 RetryTries::LeftMs(Clock::time_point now) const
{
    if (!deadline)
        return -1;
    if (*deadline <= now)
        return 0;
    return std::max<qint64>(1, std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - now).count());
}

std::chrono::milliseconds RetryPolicy::PauseAfter(int attempt, int retryAfterMs) const
{
    long long pause = std::max(firstPauseMs, 0);
    const long long factor = std::max(growth, 1);
    for (int i = 0; i < std::clamp(attempt, 0, 16) && factor > 1; ++i)
        pause *= factor;
    if (retryAfterMs > 0)
        pause = std::max<long long>(pause, std::min(retryAfterMs, std::max(retryAfterCapMs, 0)));
    return std::chrono::milliseconds(pause);
}

void RetryPolicy::Starting(RetryTries &tries, RetryTries::Clock::time_point now) const
{
    if (budgetMs > 0 && !tries.deadline)
        tries.deadline = now + std::chrono::milliseconds(budgetMs);
}

std::optional<std::chrono::milliseconds> RetryPolicy::Next(RetryTries &tries, bool tooFast, int retryAfterMs,
                                                           RetryTries::Clock::time_point now) const
{
    std::chrono::milliseconds pause{0};
    if (tooFast && tries.paceRefusals < paceRetries) {
        // The host's pace spaces the next try; a "Retry-After" is kept.
        ++tries.paceRefusals;
        if (retryAfterMs > 0)
            pause = std::chrono::milliseconds(std::min(retryAfterMs, std::max(retryAfterCapMs, 0)));
    } else {
        if (!MayTryAgain(tries.attempt))
            return std::nullopt;
        pause = PauseAfter(tries.attempt, retryAfterMs);
        ++tries.attempt;
    }
    if (tries.deadline && pause.count() >= tries.LeftMs(now))
        return std::nullopt; // no time left for another try
    return pause;
}

} // namespace kestrel
