// Which row of a download a worker tries next. Rows wait in one queue per
// host, in download order (album by album, row by row), a row that is to be
// tried again among them; a worker takes the first row, over the hosts,
// whose pause has ended and whose host may start a transfer now, so a host
// that makes its rows wait (its pace, a pause between tries) holds no
// worker while other hosts' rows are ready. Bookkeeping only: no threads,
// no clock of its own; the pool calls it under its lock.
#pragma once

#include "download/picture_fetch.h"
#include "web/host_pace.h"
#include "web/retry_pause.h"
#include "web/url_request.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace kestrel {

using PoolClock = std::chrono::steady_clock;

// A row between its tries: where it belongs and what it has spent so far.
struct RowTry {
    int album = 0;     // the album's place in the download, from 0
    qsizetype row = 0; // the row within its album
    HostPace *pace = nullptr;
    URLRequest request;
    bool checked = false; // its target was found inside the save folder
    // Its tries so far; its whole time, tries and pauses together, counts
    // from its first start (waiting for a busy host's turn is not its own
    // doing).
    RetryTries tries;
    PoolClock::time_point notBefore{}; // a pause between tries ends
    bool givenUp = false;              // taken without a start: its host was given up
    FetchResult result{FetchOutcome::Failed, QString::fromUtf8(QT_TRANSLATE_NOOP("PoolReasons", "下载出错"))};

    // Download order: album first, then row.
    bool Before(const RowTry &other) const { return album != other.album ? album < other.album : row < other.row; }
};

class RowQueue {
public:
    // New rows are taken in while fewer than this many wait.
    static constexpr qsizetype kLookAhead = 256;

    // True while new rows may join (fewer than kLookAhead wait).
    bool HasRoom() const { return queued_ < kLookAhead; }
    // A row not tried yet, after every row added before it.
    void Add(RowTry state) { Enqueue(std::move(state), false); }
    // A row to be tried again from its notBefore on, back in its place. With
    // `letNextGoFirst` the next row of its host goes before it: a host that
    // refuses one picture only (one bad address) still serves the others,
    // and their answers tell whether the host itself is refusing.
    void PutBack(RowTry state, bool letNextGoFirst) { Enqueue(std::move(state), letNextGoFirst); }
    // The first row, in download order over the hosts, that may start at
    // `now`: its pause has ended and its host granted a start (in
    // `epoch`). A row of a host that was given up is taken whatever its
    // pause, marked givenUp, without a start. None when no row may start.
    std::optional<RowTry> TakeReady(PoolClock::time_point now, std::uint64_t &epoch);
    // Empties the queue, giving the rows that were tried at least once
    // (after a stop they end with their last reason), in download order.
    std::vector<RowTry> TakeTried();

    qsizetype Size() const { return queued_; }
    bool Empty() const { return queued_ == 0; }

private:
    void Enqueue(RowTry state, bool behindNext);

    std::map<HostPace *, std::deque<RowTry>> queues_;
    qsizetype queued_ = 0;
};

} // namespace kestrel
