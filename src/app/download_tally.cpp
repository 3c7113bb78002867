#include "app/download_tally.h"

#include <algorithm>
#include <limits>

namespace kestrel {

void DownloadTally::Start(std::vector<int> picCounts)
{
    *this = DownloadTally{};
    picCounts_ = std::move(picCounts);
}

void DownloadTally::AlbumStarted(int album, int albums)
{
    album_ = listed_ = PictureCounts{};
    endedAtRemembered_ = false;
    progress_.album = album + 1;
    progress_.albums = albums;
    progress_.albumTotal = 0;
    progress_.albumCounts = PictureCounts{};
    UpdateExpected();
}

void DownloadTally::Listed(bool failed)
{
    if (failed)
        ++listed_.failed;
    else
        ++listed_.skipped;
}

void DownloadTally::PoolCounted(const PictureCounts &poolCounts, int albumTotal)
{
    album_ = listed_;
    album_ += poolCounts;
    progress_.albumTotal = albumTotal;
    progress_.albumCounts = album_;
    progress_.counts = done_;
    progress_.counts += album_;
    UpdateExpected();
}

void DownloadTally::AlbumEnded(int cancelled, bool locked)
{
    done_ += album_;
    album_ = listed_ = PictureCounts{};
    progress_.cancelled += cancelled;
    progress_.locked += locked ? 1 : 0;
    ++progress_.albumsEnded;
    UpdateExpected();
}

void DownloadTally::ListWritten(const QString &path, bool written)
{
    if (written)
        progress_.listFiles.append(path);
    else
        ++progress_.listsFailed;
}

void DownloadTally::NotWritten(FileFault fault, const QString &folder)
{
    for (WriteTrouble &trouble : progress_.writeTroubles) {
        if (trouble.fault == fault && trouble.folder == folder) {
            ++trouble.pictures;
            return;
        }
    }
    progress_.writeTroubles.append({fault, folder, 1});
}

void DownloadTally::InfoNotWritten(const QString &reason)
{
    if (progress_.infoNotWritten++ == 0)
        progress_.infoReason = reason;
}

void DownloadTally::Note(const AlbumNote &note)
{
    progress_.albumNotes.append(note);
    if (note.incomplete)
        ++progress_.incompleteAlbums;
}

void DownloadTally::PagesSlowed(const QList<SlowedHost> &hosts)
{
    for (const SlowedHost &host : hosts) {
        auto it = std::find_if(progress_.slowedPages.begin(), progress_.slowedPages.end(),
                               [&](const SlowedHost &known) { return known.host == host.host; });
        if (it == progress_.slowedPages.end()) {
            progress_.slowedPages.append(host);
            continue;
        }
        it->refusals += host.refusals;
        it->gapMs = host.gapMs;
        it->slowest = std::max(it->slowest, host.slowest);
    }
}

void DownloadTally::Finish(bool stopped)
{
    progress_.ended = true;
    progress_.stopped = stopped;
}

QStringList DownloadTally::IncompleteAlbums() const
{
    QStringList names;
    for (const AlbumNote &note : progress_.albumNotes) {
        if (note.incomplete)
            names.append(note.album);
    }
    return names;
}

void DownloadTally::UpdateExpected()
{
    const int n = progress_.albumsEnded;
    qint64 expected = done_.Ended();
    const bool underWay = progress_.album > n; // the album under way has not ended yet
    if (underWay) {
        if (progress_.albumTotal > 0)
            expected += std::max(progress_.albumTotal, album_.Ended());
        else if (n < int(picCounts_.size()) && picCounts_[n] >= 0)
            expected += picCounts_[n];
        else
            expected = -1;
    }
    for (int i = n + (underWay ? 1 : 0); expected >= 0 && i < int(picCounts_.size()); ++i)
        expected = picCounts_[i] >= 0 ? expected + picCounts_[i] : -1;
    progress_.expected = int(std::min<qint64>(expected, std::numeric_limits<int>::max()));
}

} // namespace kestrel
