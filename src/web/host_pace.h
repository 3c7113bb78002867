// Pacing per host: how many transfers to one host may run at once and how
// far apart they start, learned from the host's "too fast" refusals (429,
// 503, an answer with "Retry-After", a site's own "too frequent" page).
//
// The rule (PaceRule) is additive increase, multiplicative decrease on two
// knobs at once:
//  - concurrency: a refusal halves the transfers allowed at once (never
//    below one); every success adds 1/limit, so a round of successes adds
//    one, back up to the ceiling (the settings' thread count);
//  - spacing: the first refusal sets a gap between starts from what the
//    host was seen to allow: the successes of the second before it, or,
//    with none seen yet, a guess (`firstGapMs`). The answers of a burst
//    come back in any order, so the burst's successes that still arrive
//    within the second after the refusal count too and narrow the gap to
//    match. A later refusal after successes widens the gap by an eighth
//    when it was learned from successes (the limit is just past it), by a
//    quarter when it was a guess; a refusal with no success since the last
//    slowing widens it by a quarter once for a learned gap and doubles it
//    otherwise (nothing gets through: back off). Successes narrow it,
//    slowly right after a slowing and faster the longer all goes well: the
//    k-th success since the last slowing narrows it by k/1024, from the
//    32nd on by 1/32. So the pace stays near the rate just refused for a
//    while, an eighth is won back in about fifteen successes (a host that
//    allows a steady rate sees about one refusal in fifteen starts), and a
//    gap far too wide still closes at 1/32 a success. A slowing restarts
//    the gap: the next start waits a whole gap from the refusal, since the
//    host just said its allowance is spent. Below a millisecond the gap is
//    gone and the host runs unpaced again.
// Only the first refusal among the transfers started under one pace slows
// it: the rest of a burst that went out together says nothing new. A host
// that refuses `floorRefusals` times in a row while down to one transfer
// at a time, with no success between, is given up: its transfers end at
// once. While nothing refuses, a start costs one uncontended lock.
// One address that keeps being refused while the host answers the others
// is that address's doing, not the host's: after its first two refusals
// (which cannot tell it from chance at a host just at its limit), a refusal
// of that address, with successes of the host since and no refusal of
// another address, leaves the pace alone; the caller slows that address alone (its ordinary tries and their
// growing pauses).
#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace kestrel {

struct PaceRules {
    int ceiling = 15;      // most transfers at once
    int firstGapMs = 1000; // the first gap when nothing was seen to get through
    int maxGapMs = 8000;   // the gap never grows past this
    int floorRefusals = 4; // refusals in a row at one transfer at a time before giving up
};

// The rules of a host with at most `ceiling` transfers at once whose first
// pause between tries is `firstPauseMs`: that pause is the first gap, eight
// of them the widest (and no wider than `longestMs`, when it is given).
PaceRules PaceRulesFor(int ceiling, int firstPauseMs, int longestMs = 0);

// How a transfer ended, for the pace.
enum class PaceAnswer {
    Ok,      // the host answered (even with a picture out of the size limits)
    TooFast, // refused for asking too fast
    Other,   // failed for another reason: says nothing about the pace
};

// Whom a "too fast" refusal concerns, as the host's other answers tell it.
enum class PaceBlame {
    None,    // the answer was no refusal
    Host,    // the host: its pace was told
    Address, // that address alone: the host answers the others
};

// A host that was slowed, as a download's summary tells it.
struct SlowedHost {
    QString host;
    int atOnce = 0;      // transfers allowed at once at the end
    int gapMs = 0;       // least time between two starts at the end; 0: none
    int slowest = 0;     // the widest gap it came to, in ms
    int refusals = 0;    // "too fast" refusals met
    bool gaveUp = false; // it refused everything: its remaining transfers failed
    int givenUp = 0;     // transfers that ended unfinished because it was given up
    bool operator==(const SlowedHost &) const = default;
};

// The rule alone, without clock or threads: times are given in ms.
class PaceRule {
public:
    explicit PaceRule(const PaceRules &rules = {});

    // A transfer may start: the epoch to hand back with its answer.
    std::uint64_t Started() const { return epoch_; }
    // A transfer started in `epoch` ended with `answer` at time `nowMs`.
    void Answer(PaceAnswer answer, std::uint64_t epoch, qint64 nowMs);

    int Limit() const { return int(limit_); }
    double GapMs() const { return gapMs_; }
    bool GaveUp() const { return gaveUp_; }
    int Refusals() const { return refusals_; }
    double SlowestGapMs() const { return slowest_; }
    bool Slowed() const { return refusals_ > 0; }

private:
    PaceRules rules_;
    double limit_;
    double gapMs_ = 0;
    double slowest_ = 0;
    std::uint64_t epoch_ = 0;
    int refusals_ = 0;
    int floorRun_ = 0; // refusals in a row at one transfer at a time
    int okSinceSlowing_ = 0;
    bool gaveUp_ = false;
    bool learned_ = false;   // the gap came from successes seen, not a guess
    bool burstOpen_ = false; // the first gap may still learn from the burst's late successes
    int dryRun_ = 0;         // slowings in a row without a success between
    qint64 slowedAtMs_ = 0;
    double slowestBeforeBurst_ = 0;
    int SeenSince(qint64 sinceMs) const;
    qint64 okTimes_[32] = {}; // the times of the latest successes, a ring
    int okCount_ = 0;
};

// The clock a pace keeps time by: steady_clock's now, or a test's.
using PaceClock = std::function<std::chrono::steady_clock::time_point()>;

// One host's pace, shared by every transfer to it.
class HostPace {
public:
    HostPace(QString host, const PaceRules &rules, PaceClock clock = {});

    // Waits until a transfer may start (a free slot, the gap kept); false
    // when `stop` asked to stop meanwhile or the host was given up.
    bool Acquire(const std::function<bool()> &stop, std::uint64_t &epoch);
    // Starts a transfer only if one may start now, without waiting; false
    // as well when the host was given up.
    bool TryAcquire(std::uint64_t &epoch);
    // The transfer to `address` started by Acquire ended; for a refusal,
    // whom it concerns (an empty `address` always blames the host).
    PaceBlame Release(std::uint64_t epoch, PaceAnswer answer, int status = 0, const QString &address = QString());

    bool GaveUp() const;
    // A transfer ended unfinished because the host was given up.
    void CountGivenUp() { ++givenUp_; }
    SlowedHost State() const;
    const QString &Host() const { return host_; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point Now() const { return clock_ ? clock_() : Clock::now(); }
    qint64 NowMs() const;
    bool StartIfFree(Clock::time_point now, std::uint64_t &epoch); // under mutex_
    PaceBlame Blame(PaceAnswer answer, const QString &address);    // under mutex_

    // An address refused before: the host's successes and refusals when it
    // last was.
    struct Refused {
        int refusals = 0;
        std::uint64_t okSeen = 0;
        std::uint64_t refusedSeen = 0;
    };

    const QString host_;
    const PaceClock clock_;
    const Clock::time_point born_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    PaceRule rule_;
    int inFlight_ = 0;
    Clock::time_point anchor_{};     // the last start or slowing
    std::uint64_t okTotal_ = 0;      // successes of the host
    std::uint64_t refusedTotal_ = 0; // its refusals for pace
    std::map<QString, Refused> refused_;
    std::atomic<int> givenUp_{0};
};

// The paces of every host met by one download.
class HostPacer {
public:
    explicit HostPacer(const PaceRules &rules = {}, PaceClock clock = {}) : rules_(rules), clock_(std::move(clock)) {}
    // The pace of the host of `url` (its host name, lower case).
    HostPace &For(const QString &url);
    // The hosts that refused for pace, in the order first met.
    QList<SlowedHost> Slowed() const;

private:
    PaceRules rules_;
    PaceClock clock_;
    mutable std::mutex mutex_;
    std::map<QString, std::unique_ptr<HostPace>> hosts_;
    QList<HostPace *> order_;
};

// True for an answer that means "asked too fast".
inline bool TooFastAnswer(int status, int retryAfterMs) { return status == 429 || status == 503 || retryAfterMs > 0; }

} // namespace kestrel
