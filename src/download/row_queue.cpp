/*
 * Holds the waiting rows in one ordered deque per host and hands out the earliest one that may
 * start. TakeReady picks at most one candidate per host, then asks the hosts in download order for
 * a start. The count in queued_ has to follow each insert and removal, since HasRoom and Empty
 * read it alone.
 */
#include "download/row_queue.h"

#include <algorithm>

namespace kestrel {

void RowQueue::Enqueue(RowTry state, bool behindNext)
{
    std::deque<RowTry> &rows = queues_[state.pace];
    // In download order, but for rows that let their next go first. New
    // rows come last, so the search starts from the back.
    auto at = std::find_if(rows.rbegin(), rows.rend(), [&](const RowTry &other) { return other.Before(state); }).base();
    // With rows 3, 5 and 6 waiting, row 4 lands before 5; with behindNext it steps past one row,
    // giving 3, 5, 4, 6.
    if (behindNext && at != rows.end())
        ++at;
    rows.insert(at, std::move(state));
    ++queued_;
}

std::optional<RowTry> RowQueue::TakeReady(PoolClock::time_point now, std::uint64_t &epoch)
{
    using Place = std::pair<HostPace *, std::deque<RowTry>::iterator>;
    // The iterators stay valid because no deque changes until a row is taken, and the function
    // returns right after.
    std::vector<Place> firsts;
    for (auto &[pace, rows] : queues_) {
        // A given-up host's rows end at once, whatever their pauses.
        const bool gaveUp = pace->GaveUp();
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [&](const RowTry &state) { return gaveUp || state.notBefore <= now; });
        if (it != rows.end())
            firsts.emplace_back(pace, it);
    }
    std::sort(firsts.begin(), firsts.end(), [](const Place &a, const Place &b) { return a.second->Before(*b.second); });
    for (const auto &[pace, it] : firsts) {
        epoch = 0;
        const bool givenUp = pace->GaveUp();
        // A given-up host is not asked for a start, so its row leaves with epoch 0. A host that
        // refuses one just passes the turn to the next host's row.
        if (!givenUp && !pace->TryAcquire(epoch))
            continue;
        RowTry state = std::move(*it);
        state.givenUp = givenUp;
        std::deque<RowTry> &rows = queues_[pace];
        rows.erase(it);
        if (rows.empty())
            queues_.erase(pace);
        --queued_;
        return state;
    }
    return std::nullopt;
}

std::vector<RowTry> RowQueue::TakeTried()
{
    std::vector<RowTry> tried;
    for (auto &[pace, rows] : queues_)
        for (RowTry &state : rows)
            if (state.tries.deadline)
                tried.push_back(std::move(state));
    queues_.clear();
    queued_ = 0;
    // The map is ordered by host pointer, so the rows collected from it need sorting back into
    // download order.
    std::sort(tried.begin(), tried.end(), [](const RowTry &a, const RowTry &b) { return a.Before(b); });
    return tried;
}

} // namespace kestrel
