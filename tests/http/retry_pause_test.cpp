#include "web/retry_pause.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrel;

namespace retry_pause_test {

using Clock = RetryTries::Clock;

// The pauses one transfer gets for a run of failed tries: 'f' a passing
// failure, 't' a "too fast" refusal, 'F' and 'T' the same with a
// "Retry-After" of 500 ms, 'L' a passing failure asking for 10 s; -1 where
// no further try is given.
TEST(RetryPolicy, PausesForEachRunOfFailures)
{
    RetryPolicy growing;
    growing.retries = 3;
    growing.firstPauseMs = 100;
    growing.retryAfterCapMs = 1000;
    RetryPolicy alike = growing;
    alike.growth = 1;
    RetryPolicy paced = growing;
    paced.paceRetries = 2;
    struct Case {
        const char *name;
        const RetryPolicy &policy;
        std::string failures;
        std::vector<int> pauses;
    } cases[] = {
        {"pauses double", growing, "ffff", {100, 200, 400, -1}},
        {"pauses alike", alike, "ffff", {100, 100, 100, -1}},
        {"a Retry-After lengthens one, up to its cap", growing, "FfL", {500, 200, 1000}},
        {"refusals for pace use up no ordinary try", paced, "ttffff", {0, 0, 100, 200, 400, -1}},
        {"a refusal for pace waits out only its Retry-After", paced, "Tf", {500, 100}},
        {"refusals past the few count as ordinary tries", paced, "tttfff", {0, 0, 100, 200, 400, -1}},
        {"without pace tries a refusal is an ordinary try", growing, "tT", {100, 500}},
    };
    const Clock::time_point now{};
    for (const Case &c : cases) {
        RetryTries tries;
        c.policy.Starting(tries, now);
        std::vector<int> pauses;
        for (char f : c.failures) {
            const bool tooFast = f == 't' || f == 'T';
            const int retryAfterMs = f == 'F' || f == 'T' ? 500 : f == 'L' ? 10000 : -1;
            const auto pause = c.policy.Next(tries, tooFast, retryAfterMs, now);
            pauses.push_back(pause ? int(pause->count()) : -1);
        }
        EXPECT_EQ(pauses, c.pauses) << c.name;
    }
}

// With a budget, the tries and pauses of one transfer end by it: a pause
// that would reach past it is no pause but the end, however many tries
// are left.
TEST(RetryPolicy, ABudgetEndsTheTriesInTime)
{
    RetryPolicy policy;
    policy.retries = 100;
    policy.firstPauseMs = 100;
    policy.growth = 1;
    policy.retryAfterCapMs = 3600 * 1000;
    policy.budgetMs = 1000;
    const Clock::time_point start{std::chrono::hours(1)};
    const auto at = [&](int ms) { return start + std::chrono::milliseconds(ms); };

    RetryTries tries;
    EXPECT_EQ(tries.LeftMs(start), -1); // no deadline before the first start
    policy.Starting(tries, start);
    policy.Starting(tries, at(500)); // later tries keep the first deadline
    EXPECT_EQ(tries.LeftMs(start), 1000);
    EXPECT_EQ(tries.LeftMs(at(999) + std::chrono::microseconds(500)), 1); // some time is left
    EXPECT_EQ(tries.LeftMs(at(1000)), 0);

    EXPECT_EQ(policy.Next(tries, false, -1, at(800)), std::chrono::milliseconds(100));
    EXPECT_EQ(policy.Next(tries, false, -1, at(900)), std::nullopt); // 100 ms of 100 left
    RetryTries asked;
    policy.Starting(asked, start);
    EXPECT_EQ(policy.Next(asked, false, 3600 * 1000, start), std::nullopt); // an hour asked for
    // Without a budget the same hour is waited out.
    policy.budgetMs = 0;
    RetryTries unbounded;
    policy.Starting(unbounded, start);
    EXPECT_FALSE(unbounded.deadline);
    EXPECT_EQ(policy.Next(unbounded, false, 3600 * 1000, start), std::chrono::milliseconds(3600 * 1000));
}

} // namespace retry_pause_test
