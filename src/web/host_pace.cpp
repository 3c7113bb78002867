#include "web/host_pace.h"

#include "web/request_log.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace kestrel {

PaceRule::PaceRule(const PaceRules &rules) : rules_(rules), limit_(std::max(rules.ceiling, 1)) {}

void PaceRule::Answer(PaceAnswer answer, std::uint64_t epoch, qint64 nowMs)
{
    if (answer == PaceAnswer::Other)
        return;
    const double ceiling = std::max(rules_.ceiling, 1);
    if (answer == PaceAnswer::Ok) {
        floorRun_ = 0;
        okTimes_[okCount_++ % 32] = nowMs;
        if (burstOpen_ && epoch != epoch_ && nowMs - slowedAtMs_ <= 1000) {
            // More of the burst that was refused got through: what got
            // through around the refusal is what the host allows.
            gapMs_ = std::clamp(1000.0 / SeenSince(slowedAtMs_ - 1000), 1.0, gapMs_);
            slowest_ = std::max(slowestBeforeBurst_, gapMs_);
            learned_ = true;
            return;
        }
        if (epoch == epoch_)
            burstOpen_ = false;
        ++okSinceSlowing_;
        limit_ = std::min(ceiling, limit_ + 1.0 / limit_);
        if (gapMs_ > 0) {
            gapMs_ -= gapMs_ * std::min(okSinceSlowing_, 32) / 1024;
            if (gapMs_ < 1)
                gapMs_ = 0;
        }
        return;
    }
    ++refusals_;
    if (limit_ < 2) {
        if (++floorRun_ >= std::max(rules_.floorRefusals, 1))
            gaveUp_ = true;
    }
    if (epoch != epoch_)
        return; // started before the last slowing: nothing new
    ++epoch_;
    limit_ = std::max(1.0, std::floor(limit_ / 2));
    if (gapMs_ <= 0) {
        // What got through in the second before the refusal is what the
        // host allows; with nothing seen, the first gap, a guess.
        const int seen = SeenSince(nowMs - 1000);
        gapMs_ = seen > 0 ? 1000.0 / seen : double(rules_.firstGapMs);
        learned_ = seen > 0;
        burstOpen_ = true;
        slowestBeforeBurst_ = slowest_;
        dryRun_ = 0;
    } else if (okSinceSlowing_ > 0) {
        burstOpen_ = false;
        // Successes came at this gap: the limit is just past it.
        gapMs_ *= learned_ ? 1.125 : 1.25;
        dryRun_ = 0;
    } else {
        // Nothing got through since the last slowing: back off, gently
        // once when the gap came from what the host let through.
        gapMs_ *= learned_ && dryRun_ == 0 ? 1.25 : 2.0;
        ++dryRun_;
        burstOpen_ = false;
    }
    gapMs_ = std::clamp(gapMs_, 1.0, double(std::max(rules_.maxGapMs, 1)));
    slowest_ = std::max(slowest_, gapMs_);
    okSinceSlowing_ = 0;
    slowedAtMs_ = nowMs;
}

int PaceRule::SeenSince(qint64 sinceMs) const
{
    int seen = 0;
    for (int i = 0; i < std::min(okCount_, 32); ++i)
        if (okTimes_[i] > sinceMs)
            ++seen;
    return seen;
}

HostPace::HostPace(QString host, const PaceRules &rules, PaceClock clock)
        : host_(std::move(host)), clock_(std::move(clock)), born_(Now()), rule_(rules)
{}

qint64 HostPace::NowMs() const { return std::chrono::duration_cast<std::chrono::milliseconds>(Now() - born_).count(); }

bool HostPace::StartIfFree(Clock::time_point now, std::uint64_t &epoch)
{
    // The gap counts from the last start or slowing, whichever is later;
    // it is read afresh each time, as successes narrow it meanwhile.
    const auto nextStart = anchor_ + std::chrono::microseconds(qint64(rule_.GapMs() * 1000));
    if (inFlight_ >= rule_.Limit() || now < nextStart)
        return false;
    ++inFlight_;
    epoch = rule_.Started();
    anchor_ = now;
    return true;
}

bool HostPace::Acquire(const std::function<bool()> &stop, std::uint64_t &epoch)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (rule_.GaveUp() || (stop && stop()))
            return false;
        const auto now = Now();
        if (StartIfFree(now, epoch))
            return true;
        // Wake for the next start, a freed slot, or a look at `stop`.
        auto until = now + std::chrono::milliseconds(10);
        if (inFlight_ < rule_.Limit())
            until = std::min(until, anchor_ + std::chrono::microseconds(qint64(rule_.GapMs() * 1000)));
        freed_.wait_for(lock, std::max<Clock::duration>(until - now, std::chrono::microseconds(100)));
    }
}

bool HostPace::TryAcquire(std::uint64_t &epoch)
{
    std::lock_guard lock(mutex_);
    return !rule_.GaveUp() && StartIfFree(Now(), epoch);
}

PaceBlame HostPace::Blame(PaceAnswer answer, const QString &address)
{
    if (answer == PaceAnswer::Ok) {
        ++okTotal_;
        if (!refused_.empty())
            refused_.erase(address);
        return PaceBlame::None;
    }
    if (answer != PaceAnswer::TooFast)
        return PaceBlame::None;
    if (address.isEmpty()) {
        ++refusedTotal_;
        return PaceBlame::Host;
    }
    Refused &before = refused_[address];
    // Refused twice before, the host answered others since and refused
    // none of them: this address. (Once could be chance at a host that is
    // just at its limit.)
    const bool alone = before.refusals >= 2 && okTotal_ > before.okSeen && refusedTotal_ == before.refusedSeen;
    ++before.refusals;
    before.okSeen = okTotal_;
    before.refusedSeen = ++refusedTotal_;
    return alone ? PaceBlame::Address : PaceBlame::Host;
}

PaceBlame HostPace::Release(std::uint64_t epoch, PaceAnswer answer, int status, const QString &address)
{
    QString note;
    PaceBlame blame;
    {
        std::lock_guard lock(mutex_);
        --inFlight_;
        blame = Blame(answer, address);
        const bool wasGivenUp = rule_.GaveUp();
        const std::uint64_t before = rule_.Started();
        rule_.Answer(blame == PaceBlame::Address ? PaceAnswer::Other : answer, epoch, NowMs());
        if (rule_.GaveUp() && !wasGivenUp)
            note = QCoreApplication::translate("RequestLog", "限速：%1 拒绝了%2次，一次只传一个时仍连续被拒：放弃")
                       .arg(host_)
                       .arg(rule_.Refusals());
        else if (rule_.Started() != before) {
            // The host just said its allowance is spent: the next start
            // waits a whole gap from now.
            anchor_ = Now();
            note = QCoreApplication::translate("RequestLog", "限速：%1 拒绝（%2）：现在同时%3个，每%4毫秒开始一个")
                       .arg(host_,
                            status > 0 ? QString::number(status) : QCoreApplication::translate("RequestLog", "过快"))
                       .arg(rule_.Limit())
                       .arg(qRound(rule_.GapMs()));
        } else if (blame == PaceBlame::Address) {
            note = QCoreApplication::translate("RequestLog", "限速：%1 一再拒绝这一个地址，其他照常：只放慢它 %2")
                       .arg(host_, address);
        }
    }
    freed_.notify_all();
    if (!note.isEmpty())
        RequestLog::Instance().AddNote(note);
    return blame;
}

bool HostPace::GaveUp() const
{
    std::lock_guard lock(mutex_);
    return rule_.GaveUp();
}

SlowedHost HostPace::State() const
{
    std::lock_guard lock(mutex_);
    SlowedHost state;
    state.host = host_;
    state.atOnce = rule_.Limit();
    state.gapMs = qRound(rule_.GapMs());
    state.slowest = qRound(rule_.SlowestGapMs());
    state.refusals = rule_.Refusals();
    state.gaveUp = rule_.GaveUp();
    state.givenUp = givenUp_.load();
    return state;
}

HostPace &HostPacer::For(const QString &url)
{
    const QString host = QUrl(url).host().toLower();
    std::lock_guard lock(mutex_);
    std::unique_ptr<HostPace> &pace = hosts_[host];
    if (!pace) {
        pace = std::make_unique<HostPace>(host, rules_, clock_);
        order_.append(pace.get());
    }
    return *pace;
}

QList<SlowedHost> HostPacer::Slowed() const
{
    std::lock_guard lock(mutex_);
    QList<SlowedHost> slowed;
    for (const HostPace *pace : order_) {
        SlowedHost state = pace->State();
        if (state.refusals > 0)
            slowed.append(state);
    }
    return slowed;
}

PaceRules PaceRulesFor(int ceiling, int firstPauseMs, int longestMs)
{
    PaceRules rules;
    rules.ceiling = std::max(ceiling, 1);
    rules.firstGapMs = std::max(firstPauseMs, 1);
    rules.maxGapMs = 8 * rules.firstGapMs;
    if (longestMs > 0)
        rules.maxGapMs = std::min(rules.maxGapMs, longestMs);
    return rules;
}

} // namespace kestrel
