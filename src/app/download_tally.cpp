/*
 * Keeps one slot of counts per album, numbered from 0, and derives the whole download's progress
 * from these slots. Calls that change album counts write into a slot, and most then run Update,
 * which recomputes the totals from scratch instead of adjusting them. Start has to come first,
 * because it discards everything and sets the site's picture counts that Update falls back on.
 * Losses, write troubles and slowed hosts bypass the slots and are merged straight into the
 * progress lists.
 */
#include "app/download_tally.h"

#include "app/transfer_meter.h"

#include <QUrl>

#include <algorithm>
#include <limits>

namespace kestrel {

void DownloadTally::Start(std::vector<int> picCounts)
{
    *this = DownloadTally{};
    picCounts_ = std::move(picCounts);
    Update();
}

const DownloadTally::AlbumCounts &DownloadTally::At(int album) const
{
    // An album without a slot reads as all zeros, so Update can ask for index -1 before the first
    // album has started.
    static const AlbumCounts kNone;
    return album >= 0 && album < int(albums_.size()) ? albums_[std::size_t(album)] : kNone;
}

DownloadTally::AlbumCounts &DownloadTally::Slot(int album)
{
    // Growing may move the slots, so a reference returned earlier must not be used after another
    // call of Slot.
    if (album >= int(albums_.size()))
        albums_.resize(std::size_t(album) + 1);
    return albums_[std::size_t(std::max(album, 0))];
}

void DownloadTally::AlbumStarted(int album, int albums)
{
    Slot(album);
    progress_.album = album + 1;
    progress_.albums = albums;
    Update();
}

void DownloadTally::Listed(int album, bool failed)
{
    AlbumCounts &counts = Slot(album);
    if (failed)
        ++counts.listed.failed;
    else
        ++counts.listed.skipped;
}

void DownloadTally::Kept(int album, int pictures)
{
    Slot(album).listed.kept += pictures;
    Update();
}

void DownloadTally::PoolCounted(int album, const PictureCounts &poolCounts, int albumTotal)
{
    AlbumCounts &counts = Slot(album);
    // The workers' counts are running totals, so they replace the previous ones; adding them would
    // count pictures twice.
    counts.pool = poolCounts;
    counts.total = albumTotal;
    Update();
}

// To be called once per album, since the cancelled and locked numbers add up.
void DownloadTally::AlbumEnded(int album, int cancelled, bool locked)
{
    Slot(album).ended = true;
    progress_.cancelled += cancelled;
    progress_.locked += locked ? 1 : 0;
    Update();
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

void DownloadTally::Rate(qint64 bytes, qint64 perSecond)
{
    progress_.bytes = bytes;
    progress_.bytesPerSecond = perSecond;
    progress_.secondsLeft = -1;
    // These counts date from the last Update. With 10 saved of 15 expected, none lost, and
    // 20,000,000 bytes received, the 5 left are taken as 2,000,000 bytes each.
    const int saved = progress_.counts.saved;
    const int left = progress_.expected - progress_.counts.Ended();
    if (progress_.expected >= 0 && saved > 0 && left >= 0)
        progress_.secondsLeft = SecondsLeft(qint64(left) * (bytes / saved), perSecond);
}

void DownloadTally::PictureLost(const WhyEmpty &reason)
{
    const QString host = QUrl(reason.address).host();
    for (PictureLoss &loss : progress_.pictureLosses) {
        // The address is not compared, so pictures of one host share an entry, which keeps the
        // first one's reason.
        if (loss.host == host && loss.reason.kind == reason.kind && loss.reason.status == reason.status
            && loss.reason.detail == reason.detail) {
            ++loss.pictures;
            return;
        }
    }
    progress_.pictureLosses.append({host, reason, 1});
}

void DownloadTally::InfoNotWritten(const QString &reason)
{
    if (progress_.infoNotWritten++ == 0)
        progress_.infoReason = reason;
}

void DownloadTally::Note(const AlbumNote &note) { progress_.albumNotes.append(note); }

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

void DownloadTally::Update()
{
    // The album the progress names, and the whole download: every album's
    // pictures, ended or under way.
    const AlbumCounts &oldest = At(progress_.album - 1);
    progress_.albumTotal = oldest.total;
    progress_.albumCounts = oldest.Both();
    progress_.counts = PictureCounts{};
    progress_.albumsEnded =
        int(std::count_if(albums_.cbegin(), albums_.cend(), [](const AlbumCounts &album) { return album.ended; }));
    // An ended album of 10, one with 20 handed over and one the site counts at 30 give 60. A
    // single unknown count turns the sum into -1 for good, while the loop goes on adding up the
    // ended pictures.
    qint64 expected = 0;
    const std::size_t known = std::max(albums_.size(), picCounts_.size());
    for (std::size_t i = 0; i < known; ++i) {
        const AlbumCounts &album = At(int(i));
        const PictureCounts both = album.Both();
        progress_.counts += both;
        if (expected < 0)
            continue;
        // An ended album counts what really ended; the others count at least that much, as
        // pictures settled during listing can exceed the estimate.
        if (album.ended)
            expected += both.Ended();
        else if (album.total > 0)
            expected += std::max(album.total, both.Ended());
        else if (i < picCounts_.size() && picCounts_[i] >= 0)
            expected += std::max(picCounts_[i], both.Ended());
        else
            expected = -1;
    }
    progress_.expected = int(std::min<qint64>(expected, std::numeric_limits<int>::max()));
}

} // namespace kestrel
