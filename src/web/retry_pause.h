// Trying again: how many tries a transfer that failed for a passing reason
// gets, how long to wait before each, and a wait that a stop request ends
// at once. The client's own tries, the pages of the readers and the
// download workers' pictures all keep to one RetryPolicy.
#pragma once

#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace kestrel {

// Waits `pause`, looking at `stop` (when given) every few milliseconds;
// false when it asked to stop, at once.
bool PauseUnlessStopped(std::chrono::milliseconds pause, const std::function<bool()> &stop);

// Where one transfer stands among its tries.
struct RetryTries {
    using Clock = std::chrono::steady_clock;

    int attempt = 0;      // ordinary tries spent on passing failures
    int paceRefusals = 0; // tries refused for asking too fast
    // The end of the transfer's whole time, its tries and pauses together;
    // set at its first start when the policy has a budget.
    std::optional<Clock::time_point> deadline;

    // The time left before the deadline, in ms (at least 1 while any is
    // left, 0 once it has passed); -1 without a deadline.
    qint64 LeftMs(Clock::time_point now = Clock::now()) const;
};

// Pauses that grow: firstPauseMs before the second try, `growth` times that
// before the third, and so on; a busy server's "Retry-After" lengthens one,
// up to retryAfterCapMs. A refusal for asking too fast uses up no ordinary
// try, up to paceRetries of them: the host's pace (HostPace) spaces those
// tries, and only the "Retry-After" is waited out besides. With a budget,
// all tries and pauses of one transfer together end by it.
struct RetryPolicy {
    int retries = 3; // tries after the first
    int firstPauseMs = 1000;
    int retryAfterCapMs = 60000;
    int growth = 2;      // each pause this many times the one before (1: all alike)
    int paceRetries = 0; // tries refused for pace that use up no ordinary try
    qint64 budgetMs = 0; // one transfer's whole time; 0: no bound

    // The pause after failed try number `attempt` (0 for the first), given
    // what the server asked for (-1 when nothing).
    std::chrono::milliseconds PauseAfter(int attempt, int retryAfterMs) const;
    // True while another try is allowed after try number `attempt`.
    bool MayTryAgain(int attempt) const { return attempt < retries; }

    // A transfer starts a try: its deadline is set at the first.
    void Starting(RetryTries &tries, RetryTries::Clock::time_point now = RetryTries::Clock::now()) const;
    // A try of `tries` failed for a passing reason (`tooFast`: refused for
    // asking too fast): the pause before the next, counted in `tries`; none
    // when the transfer has had its tries or no time is left for another.
    std::optional<std::chrono::milliseconds> Next(RetryTries &tries, bool tooFast, int retryAfterMs,
                                                  RetryTries::Clock::time_point now = RetryTries::Clock::now()) const;
};

} // namespace kestrel
