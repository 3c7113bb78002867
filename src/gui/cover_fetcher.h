// Album covers for the thumbnail view, fetched a few at once on threads of
// their own through the program's HTTP client (which keeps its connections
// for the next cover). Each picture is handed on, scaled for its cell, as
// soon as it has arrived; the caller puts it into the grid.
#pragma once

#include <QImage>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrel {

// Covers fetched at once unless told otherwise.
constexpr int kCoversAtOnce = 6;

class CoverFetcher {
public:
    struct Job {
        int generation = 0; // the grid's reset count when the cell was added
        int listIndex = 0;
        QString cover;   // the cover's address
        QString headers; // extra request header lines for it
    };
    // Called on a fetching thread for every job, with a null image when the
    // cover could not be fetched or read.
    using Done = std::function<void(const Job &job, const QImage &thumb)>;

    // `stop` is polled while a cover is on its way; true ends the fetch.
    CoverFetcher(Done done, std::function<bool()> stop);
    ~CoverFetcher(); // stops and joins the threads

    // How many covers may be on their way at once (at least 1).
    void SetLimit(int covers);
    int Limit() const;

    // Queues a cover; waits first while the limit's worth are already
    // queued or on their way, so the caller moves on at the pace covers
    // arrive. Returns at once after Stop.
    void Add(Job job);
    // Waits until every cover added has been handed on (or Stop).
    void Wait();
    // Ends the fetches on their way and refuses new ones.
    void Stop();

    CoverFetcher(const CoverFetcher &) = delete;
    CoverFetcher &operator=(const CoverFetcher &) = delete;

private:
    void Work();

    const Done done_;
    const std::function<bool()> stop_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    int pending_ = 0; // queued and on their way
    int limit_ = kCoversAtOnce;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};

// One cover fetched and scaled to a thumbnail cell's picture (113 x 120,
// aspect ratio not kept); null when it cannot be fetched or read.
QImage FetchCover(const QString &address, const QString &headers, const std::function<bool()> &stop);

} // namespace kestrel
