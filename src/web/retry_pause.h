// Trying again: how long to wait before the next try of a transfer that
// failed for a passing reason, and a wait that a stop request ends at once.
// The download workers and the client's own tries share both.
#pragma once

#include <chrono>
#include <functional>

namespace kestrel {

// Waits `pause`, looking at `stop` (when given) every few milliseconds;
// false when it asked to stop, at once.
bool PauseUnlessStopped(std::chrono::milliseconds pause, const std::function<bool()> &stop);

// Pauses that grow: firstPauseMs before the second try, twice that before
// the third, and so on; a busy server's "Retry-After" lengthens one, up to
// retryAfterCapMs.
struct RetryPolicy {
    int retries = 3;          // tries after the first
    int firstPauseMs = 1000;
    int retryAfterCapMs = 60000;

    // The pause after failed try number `attempt` (0 for the first), given
    // what the server asked for (-1 when nothing).
    std::chrono::milliseconds PauseAfter(int attempt, int retryAfterMs) const;
    // True while another try is allowed after try number `attempt`.
    bool MayTryAgain(int attempt) const { return attempt < retries; }
};

} // namespace kestrel
