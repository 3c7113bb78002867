// The counts of one download as its albums go by: how the pictures of the
// album under way and of the albums done ended, what a stop left undone,
// the albums held back by a password or login question or left short, and
// the pictures the whole download is expected to end with. Bookkeeping
// only: the engine keeps it under a lock of its own and tells the hosts.
#pragma once

#include "app/engine_status.h"

#include <QStringList>

#include <vector>

namespace kestrel {

class DownloadTally {
public:
    // A new download of albums whose sites gave these picture counts (-1
    // where a count is unknown), in the order they are downloaded.
    void Start(std::vector<int> picCounts);

    // Album `album` (from 0) of `albums` begins.
    void AlbumStarted(int album, int albums);
    // A picture of the album under way ended while it was listed, without
    // a transfer: downloaded before (skipped) or with no file it may be
    // written to (failed).
    void Listed(bool failed);
    // The album's listing ended at the picture remembered as downloaded
    // before; `kept` pictures of it are in their files from before.
    void EndedAtRemembered() { endedAtRemembered_ = true; }
    bool AlbumEndedAtRemembered() const { return endedAtRemembered_; }
    void Kept(int pictures) { listed_.kept += pictures; }
    bool AlbumListedAny() const { return listed_.Ended() > 0 || endedAtRemembered_; }
    bool AlbumListingFailed() const { return listed_.failed > 0; }
    // The workers' counts of the album under way so far, of `albumTotal`
    // pictures handed to them.
    void PoolCounted(const PictureCounts &poolCounts, int albumTotal);
    // The album under way is done with: its counts join the download's.
    // `cancelled` pictures were listed but left undone by a stop; `locked`
    // when it gave nothing after a password or login question.
    void AlbumEnded(int cancelled, bool locked);
    // The album under way was written as the download list `path` instead
    // of being downloaded; `written` false when the file could not be made.
    void ListWritten(const QString &path, bool written);
    // A picture came but its file in `folder` could not be written.
    void NotWritten(FileFault fault, const QString &folder);
    // `pictures` of the album were listed with the address the reader falls
    // back on, the page that would have told a better one having failed.
    void FromFallback(int pictures) { progress_.fromFallback += pictures; }
    // A saved picture's title, description and time could not be written
    // into it, for `reason`.
    void InfoNotWritten(const QString &reason);
    // Why an album ended incomplete or with nothing.
    void Note(const AlbumNote &note);
    // The hosts slowed so far for asking too fast (all of them, each time).
    void HostsSlowed(const QList<SlowedHost> &hosts) { progress_.slowedHosts = hosts; }
    // An album's picture-list pages were refused for asking too fast by
    // these hosts: their refusals add up, the widest gap is kept.
    void PagesSlowed(const QList<SlowedHost> &hosts);
    // The download has ended.
    void Finish(bool stopped);

    const DownloadProgress &Progress() const { return progress_; }
    // The albums whose picture list could not be read whole, by name.
    QStringList IncompleteAlbums() const;

private:
    void UpdateExpected();

    PictureCounts done_;   // albums already ended
    PictureCounts album_;  // the album under way
    PictureCounts listed_; // the album's pictures that never went to the workers
    bool endedAtRemembered_ = false;
    DownloadProgress progress_;
    std::vector<int> picCounts_;
};

} // namespace kestrel
