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

std::chrono::milliseconds RetryPolicy::PauseAfter(int attempt, int retryAfterMs) const
{
    long long pause = static_cast<long long>(std::max(firstPauseMs, 0)) << std::clamp(attempt, 0, 16);
    if (retryAfterMs > 0)
        pause = std::max<long long>(pause, std::min(retryAfterMs, std::max(retryAfterCapMs, 0)));
    return std::chrono::milliseconds(pause);
}

} // namespace kestrel
