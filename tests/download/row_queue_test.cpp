#include "download/row_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace kestrel;
using namespace std::chrono_literals;

namespace {

class RowQueueTest : public ::testing::Test {
protected:
    RowTry Row(int album, qsizetype row, const char *host)
    {
        RowTry state;
        state.album = album;
        state.row = row;
        state.request.url = QStringLiteral("http://%1/%2/%3").arg(QLatin1StringView(host)).arg(album).arg(row);
        state.pace = &pacer.For(state.request.url);
        return state;
    }
    // Takes what may start at `now`, as "album.row" texts; each start is
    // ended again at once unless `hold`.
    std::vector<std::string> TakeAll(PoolClock::time_point now, bool hold = false)
    {
        std::vector<std::string> taken;
        std::uint64_t epoch = 0;
        while (std::optional<RowTry> state = queue.TakeReady(now, epoch)) {
            taken.push_back(std::to_string(state->album) + "." + std::to_string(state->row)
                            + (state->givenUp ? " given up" : ""));
            if (!hold && !state->givenUp)
                state->pace->Release(epoch, PaceAnswer::Ok);
        }
        return taken;
    }

    PaceRules rules{2, 1000, 8000, 4}; // two transfers at once per host
    HostPacer pacer{rules};
    RowQueue queue;
    const PoolClock::time_point now = PoolClock::now();
};

} // namespace

TEST_F(RowQueueTest, RowsGoInDownloadOrderAcrossAlbumsAndHosts)
{
    queue.Add(Row(0, 0, "a"));
    queue.Add(Row(0, 1, "b"));
    queue.Add(Row(1, 0, "a"));
    queue.Add(Row(1, 1, "b"));
    queue.Add(Row(2, 0, "a"));
    EXPECT_EQ(TakeAll(now), (std::vector<std::string>{"0.0", "0.1", "1.0", "1.1", "2.0"}));
    EXPECT_TRUE(queue.Empty());

    // A host at its ceiling gives way to the rows of another, album order
    // kept among those that may start.
    for (int album = 0; album < 2; ++album)
        for (int row = 0; row < 2; ++row)
            queue.Add(Row(album, row, "a"));
    queue.Add(Row(2, 0, "b"));
    EXPECT_EQ(TakeAll(now, true), (std::vector<std::string>{"0.0", "0.1", "2.0"}));
    EXPECT_EQ(queue.Size(), 2);
}

TEST_F(RowQueueTest, ARowInItsPauseGivesWayAndComesBackInItsPlace)
{
    RowTry paused = Row(0, 0, "a");
    paused.notBefore = now + 50ms;
    paused.tries.deadline = now + 10s; // it was tried once
    queue.PutBack(std::move(paused), false);
    queue.Add(Row(0, 1, "a"));
    queue.Add(Row(1, 0, "b"));
    EXPECT_EQ(TakeAll(now), (std::vector<std::string>{"0.1", "1.0"}));
    EXPECT_EQ(TakeAll(now + 50ms), (std::vector<std::string>{"0.0"}));

    // Put back for pace, it lets the next row of its host go first; put
    // back otherwise, it keeps its place.
    for (bool letNextGoFirst : {true, false}) {
        queue.Add(Row(0, 1, "a"));
        queue.Add(Row(0, 2, "a"));
        queue.PutBack(Row(0, 0, "a"), letNextGoFirst);
        const std::vector<std::string> expected = letNextGoFirst ? std::vector<std::string>{"0.1", "0.0", "0.2"}
                                                                 : std::vector<std::string>{"0.0", "0.1", "0.2"};
        EXPECT_EQ(TakeAll(now), expected) << letNextGoFirst;
    }
}

TEST_F(RowQueueTest, AGivenUpHostsRowsEndAtOnceAndAStopKeepsOnlyTriedRows)
{
    PaceRules strict{1, 1, 1, 2};
    HostPacer strictPacer{strict};
    HostPace &refusing = strictPacer.For(QStringLiteral("http://c/"));
    for (int i = 0; i < 50 && !refusing.GaveUp(); ++i) {
        std::uint64_t epoch = 0;
        if (refusing.TryAcquire(epoch))
            refusing.Release(epoch, PaceAnswer::TooFast, 429);
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(refusing.GaveUp());
    RowTry waiting = Row(0, 1, "c");
    waiting.pace = &refusing;
    waiting.notBefore = now + 1h;
    queue.PutBack(std::move(waiting), false);
    queue.Add(Row(0, 2, "a"));
    EXPECT_EQ(TakeAll(now), (std::vector<std::string>{"0.1 given up", "0.2"}));

    // After a stop only the rows that were tried are left to count; the
    // queue is empty and takes new rows again.
    RowTry tried = Row(1, 3, "b");
    tried.tries.deadline = now + 1s;
    queue.Add(Row(1, 0, "a"));
    queue.PutBack(std::move(tried), false);
    RowTry first = Row(0, 9, "a");
    first.tries.deadline = now + 1s;
    queue.PutBack(std::move(first), false);
    const std::vector<RowTry> left = queue.TakeTried();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].album * 100 + left[0].row, 9);
    EXPECT_EQ(left[1].album * 100 + left[1].row, 103);
    EXPECT_TRUE(queue.Empty());
    EXPECT_TRUE(queue.HasRoom());
}

TEST_F(RowQueueTest, TakesNewRowsOnlyWhileItHasRoom)
{
    for (qsizetype row = 0; queue.HasRoom(); ++row)
        queue.Add(Row(0, row, "a"));
    EXPECT_EQ(queue.Size(), RowQueue::kLookAhead);
    std::uint64_t epoch = 0;
    ASSERT_TRUE(queue.TakeReady(now, epoch).has_value());
    EXPECT_TRUE(queue.HasRoom());
}
