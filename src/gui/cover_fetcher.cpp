/*
 * Fetches covers on worker threads and hands each one, scaled, to a callback. Add queues a job,
 * waiting while the number pending has reached the limit; Work takes jobs in order of arrival;
 * Wait returns when none is pending or on Stop. One mutex guards the queue, limit and count, and
 * one condition variable serves all the waits. The callback runs on a worker thread and gets a
 * null image when a fetch fails.
 */
#include "gui/cover_fetcher.h"

#include "app/album_rows.h"
#include "web/url_source.h"

#include <algorithm>

namespace kestrel {

namespace cover_fetcher {

namespace {

// Covers are small; anything far larger is not one, and is not held in memory.
constexpr int kLargestCoverK = 16 * 1024;
constexpr std::uint32_t kCoverTimeoutMs = 20000;

} // namespace

} // namespace cover_fetcher

QImage FetchCover(const QString &address, const QString &headers, const std::function<bool()> &stop)
{
    if (address.isEmpty())
        return QImage();
    URLRequest request(address, QString(), cover_fetcher::kCoverTimeoutMs);
    request.headers = headers;
    request.picture = true;
    request.maxSizeK = cover_fetcher::kLargestCoverK;
    CURLSource source;
    source.stopCheck = stop;
    if (!source.Fetch(request))
        return QImage();
    QImage loaded;
    if (!loaded.loadFromData(source.body))
        return QImage();
    return loaded.scaled(kThumbWidth, kThumbHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

CoverFetcher::CoverFetcher(Done done, std::function<bool()> stop) : done_(std::move(done)), stop_(std::move(stop)) {}

CoverFetcher::~CoverFetcher()
{
    // Stop has to come first: an idle thread waits for work or stopping, and join would never
    // return.
    Stop();
    for (std::thread &t : threads_)
        t.join();
}

void CoverFetcher::SetLimit(int covers)
{
    std::lock_guard lock(mutex_);
    limit_ = std::max(1, covers);
    changed_.notify_all();
}

int CoverFetcher::Limit() const
{
    std::lock_guard lock(mutex_);
    return limit_;
}

void CoverFetcher::Add(Job job)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopping_.load() || pending_ < limit_; });
    if (stopping_.load())
        return;
    queue_.push_back(std::move(job));
    // Counts queued covers and those being fetched, so it falls only when a cover is finished or
    // dropped.
    ++pending_;
    // A thread per cover that may be on its way; they stay for later covers.
    if (int(threads_.size()) < limit_)
        threads_.emplace_back([this] { Work(); });
    changed_.notify_all();
}

void CoverFetcher::Wait()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopping_.load() || pending_ == 0; });
}

void CoverFetcher::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Only queued jobs are taken off here; a cover on its way is counted down by its own
        // thread.
        pending_ -= int(queue_.size());
        queue_.clear();
    }
    changed_.notify_all();
}

void CoverFetcher::Work()
{
    const auto stop = [this] { return stopping_.load() || (stop_ && stop_()); };
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_.load() || !queue_.empty(); });
        if (queue_.empty())
            return; // stopping
        const Job job = queue_.front();
        queue_.pop_front();
        // Unlocked for the fetch and the callback, so other threads can work meanwhile.
        lock.unlock();
        const QImage thumb = FetchCover(job.cover, job.headers, stop);
        if (!stopping_.load())
            done_(job, thumb);
        lock.lock();
        // Comes after the callback, so when the count reaches 0 in Wait, every result has been
        // delivered.
        --pending_;
        changed_.notify_all();
    }
}

} // namespace kestrel
