#include "web/host_pace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace kestrel;

namespace {

// One answer of a sequence: 'o' a success, 'r' a refusal of a transfer
// started under the current pace, 's' a refusal and 'p' a success of one
// started before the last slowing (the rest of a burst), 'x' another
// failure; each 100 ms after the one before.
struct PaceCase {
    const char *name;
    std::string answers;
    int limit;    // transfers at once afterwards
    double gapMs; // gap afterwards
    int refusals;
    bool gaveUp;
};

PaceRule Play(const std::string &answers, PaceRules rules = {})
{
    PaceRule rule(rules);
    std::uint64_t stale = rule.Started();
    qint64 now = 0;
    for (char c : answers) {
        now += 100;
        const std::uint64_t current = rule.Started();
        if (c == 'o')
            rule.Answer(PaceAnswer::Ok, current, now);
        else if (c == 'r') {
            stale = current;
            rule.Answer(PaceAnswer::TooFast, current, now);
        } else if (c == 's')
            rule.Answer(PaceAnswer::TooFast, stale, now);
        else if (c == 'p')
            rule.Answer(PaceAnswer::Ok, stale, now);
        else
            rule.Answer(PaceAnswer::Other, current, now);
    }
    return rule;
}

// The gap after `n` successes since a slowing: the k-th narrows it by k/1024.
double Narrowed(double gapMs, int n)
{
    for (int k = 1; k <= n; ++k)
        gapMs -= gapMs * std::min(k, 32) / 1024;
    return gapMs;
}

} // namespace

TEST(PaceRule, AnswerSequences)
{
    // Ceiling 15, first gap 1000 ms, gaps up to 8000 ms, give up after 4 at the floor.
    const std::vector<PaceCase> cases = {
        {"nothing refused: unpaced", "oooooooooo", 15, 0, 0, false},
        {"other failures say nothing", "xxxxxxxx", 15, 0, 0, false},
        // 4 successes within the second before: a start every 250 ms.
        {"first refusal learns the rate", "oooor", 7, 250, 1, false},
        {"nothing seen: the first gap", "r", 7, 1000, 1, false},
        {"the rest of a burst slows nothing", "oooorsssssss", 7, 250, 8, false},
        // The burst's successes come back after its first refusal.
        {"the burst's successes replace the guess", "rpppp", 7, 250, 1, false},
        {"the burst's late successes count too", "oorpp", 7, 250, 1, false},
        {"a second after the refusal they only narrow", "rxxxxxxxxxxp", 7, Narrowed(1000, 1), 1, false},
        {"refused again after successes: an eighth wider", "oooorooor", 3, Narrowed(250, 3) * 1.125, 2, false},
        {"after a guess: a quarter wider", "rooor", 3, Narrowed(1000, 3) * 1.25, 2, false},
        {"learned, then nothing through: a quarter once", "oooorr", 3, 312.5, 2, false},
        {"learned, nothing through twice: doubled", "oooorrr", 1, 625, 3, false},
        {"nothing got through: halve and double", "rr", 3, 2000, 2, false},
        {"down to one at a time", "rrr", 1, 4000, 3, false},
        {"the gap stops at its cap", "rrrrr", 1, 8000, 5, false},
        {"refused in a row at the floor: given up", "rrrrrrr", 1, 8000, 7, true},
        {"a success between keeps the host", "rrrrrorrr", 1, 8000, 8, false},
    };
    for (const PaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        const PaceRule rule = Play(c.answers);
        EXPECT_EQ(rule.Limit(), c.limit);
        EXPECT_NEAR(rule.GapMs(), c.gapMs, 0.5);
        EXPECT_EQ(rule.Refusals(), c.refusals);
        EXPECT_EQ(rule.GaveUp(), c.gaveUp);
    }
}

// Successes win the pace back: the gap narrows away and the concurrency
// climbs to the ceiling, never past it.
TEST(PaceRule, SuccessesRecoverToTheCeiling)
{
    PaceRules rules;
    rules.ceiling = 4;
    const PaceRule rule = Play("rr" + std::string(400, 'o'), rules);
    EXPECT_EQ(rule.Limit(), 4);
    EXPECT_EQ(rule.GapMs(), 0);
    EXPECT_EQ(rule.SlowestGapMs(), 2000);
    EXPECT_EQ(rule.Refusals(), 2);
}

// Hosts are paced apart; a given-up host's waiting transfers end at once.
TEST(HostPace, HostsApartAndGivenUpEndsWaits)
{
    PaceRules rules;
    rules.ceiling = 2;
    rules.firstGapMs = 1;
    rules.maxGapMs = 1;
    rules.floorRefusals = 1;
    HostPacer pacer(rules);
    HostPace &busy = pacer.For("http://Busy.example.com/a.jpg");
    HostPace &calm = pacer.For("http://calm.example.com/b.jpg");
    EXPECT_EQ(&busy, &pacer.For("http://busy.example.com/c.jpg"));

    std::uint64_t e1 = 0, e2 = 0;
    ASSERT_TRUE(busy.Acquire({}, e1));
    ASSERT_TRUE(busy.Acquire({}, e2));
    std::atomic<int> waited{-1};
    std::thread third([&] {
        std::uint64_t e = 0;
        waited = busy.Acquire({}, e) ? 1 : 0; // no slot: waits
    });
    busy.Release(e1, PaceAnswer::TooFast, 429); // 2 -> 1 at once, e2 still runs
    busy.Release(e2, PaceAnswer::TooFast, 429); // stale, but at the floor: given up
    third.join();
    EXPECT_EQ(waited, 0);
    EXPECT_TRUE(busy.GaveUp());

    std::uint64_t e = 0;
    EXPECT_TRUE(calm.Acquire({}, e));
    calm.Release(e, PaceAnswer::Ok);
    const QList<SlowedHost> slowed = pacer.Slowed();
    ASSERT_EQ(slowed.size(), 1);
    EXPECT_EQ(slowed[0].host, "busy.example.com");
    EXPECT_EQ(slowed[0].refusals, 2);
    EXPECT_TRUE(slowed[0].gaveUp);
}

namespace {

// A pace on a clock the test moves by hand.
struct HandClock {
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    void Advance(int ms) { now += std::chrono::milliseconds(ms); }
    PaceClock Clock()
    {
        return [this] { return now; };
    }
};

} // namespace

// A slowing restarts the gap: the host just said its allowance is spent, so
// the next start waits a whole gap from the refusal, not from the last
// start before it.
TEST(HostPace, ASlowingRestartsTheGapFromTheRefusal)
{
    HandClock clock;
    PaceRules rules;
    rules.ceiling = 4;
    rules.firstGapMs = 1000; // nothing got through yet: the gap is this guess
    HostPace pace("a.example", rules, clock.Clock());
    std::uint64_t first = 0, second = 0, next = 0;
    ASSERT_TRUE(pace.TryAcquire(first));
    clock.Advance(10);
    ASSERT_TRUE(pace.TryAcquire(second)); // unpaced: starts at once
    clock.Advance(600);
    EXPECT_EQ(pace.Release(first, PaceAnswer::TooFast, 429), PaceBlame::Host);
    EXPECT_EQ(pace.State().gapMs, 1000);
    // A gap counted from the last start would let one go 400 ms from now.
    clock.Advance(500);
    EXPECT_FALSE(pace.TryAcquire(next));
    clock.Advance(499);
    EXPECT_FALSE(pace.TryAcquire(next));
    clock.Advance(1);
    EXPECT_TRUE(pace.TryAcquire(next));
    // And the gap holds between starts as well.
    EXPECT_FALSE(pace.TryAcquire(next));
}

// One address refused again while the host serves the others is that
// address's doing: the host's pace is left alone, and it is never given up
// for it. The first two refusals cannot tell and slow the host; an address
// that comes through again is forgiven.
TEST(HostPace, OneAddressRefusedWhileOthersComeIsBlamedAlone)
{
    HandClock clock;
    PaceRules rules;
    rules.ceiling = 4;
    rules.floorRefusals = 3;
    HostPace pace("a.example", rules, clock.Clock());
    const auto answer = [&](const QString &address, PaceAnswer a) {
        std::uint64_t epoch = 0;
        clock.Advance(10000); // past any gap
        EXPECT_TRUE(pace.TryAcquire(epoch)) << address.toStdString();
        return pace.Release(epoch, a, a == PaceAnswer::TooFast ? 429 : 200, address);
    };
    const QString bad = QStringLiteral("http://a.example/bad.jpg");
    EXPECT_EQ(answer(bad, PaceAnswer::TooFast), PaceBlame::Host);
    EXPECT_EQ(answer(QStringLiteral("http://a.example/first.jpg"), PaceAnswer::Ok), PaceBlame::None);
    EXPECT_EQ(answer(bad, PaceAnswer::TooFast), PaceBlame::Host);
    const SlowedHost once = pace.State();
    for (int round = 0; round < 20; ++round) {
        EXPECT_EQ(answer(QStringLiteral("http://a.example/%1.jpg").arg(round), PaceAnswer::Ok), PaceBlame::None);
        EXPECT_EQ(answer(bad, PaceAnswer::TooFast), PaceBlame::Address) << round;
    }
    EXPECT_FALSE(pace.GaveUp());
    EXPECT_EQ(pace.State().refusals, once.refusals);
    EXPECT_EQ(pace.State().atOnce, 4); // the successes won the slots back
    EXPECT_LT(pace.State().gapMs, once.gapMs);

    // Refusals with nothing else coming between are the host's again, and
    // so are those among refusals of other addresses: the host is busy.
    EXPECT_EQ(answer(bad, PaceAnswer::TooFast), PaceBlame::Host);
    EXPECT_EQ(answer(QStringLiteral("http://a.example/21.jpg"), PaceAnswer::Ok), PaceBlame::None);
    EXPECT_EQ(answer(QStringLiteral("http://a.example/22.jpg"), PaceAnswer::TooFast), PaceBlame::Host);
    EXPECT_EQ(answer(bad, PaceAnswer::TooFast), PaceBlame::Host);
    // One that comes through is forgiven: its next refusals cannot tell.
    EXPECT_EQ(answer(bad, PaceAnswer::Ok), PaceBlame::None);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(answer(QStringLiteral("http://a.example/again%1.jpg").arg(round), PaceAnswer::Ok), PaceBlame::None);
        EXPECT_EQ(answer(bad, PaceAnswer::TooFast), PaceBlame::Host) << round;
    }
}
