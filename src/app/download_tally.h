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

    // Album `album` (from 0) of `albums` is now the oldest one under way:
    // the one the progress names. Albums after it may be listed or
    // downloading already.
    void AlbumStarted(int album, int albums);
    // A picture of `album` ended while it was listed, without a transfer:
    // downloaded before (skipped) or with no file it may be written to
    // (failed).
    void Listed(int album, bool failed);
    // The listing of `album` ended at the picture remembered as downloaded
    // before; `pictures` of it are in their files from before.
    void EndedAtRemembered(int album) { Slot(album).endedAtRemembered = true; }
    bool AlbumEndedAtRemembered(int album) const { return At(album).endedAtRemembered; }
    void Kept(int album, int pictures);
    bool AlbumListedAny(int album) const { return At(album).listed.Ended() > 0 || At(album).endedAtRemembered; }
    bool AlbumListingFailed(int album) const { return At(album).listed.failed > 0; }
    // The workers' counts of `album` so far, of `albumTotal` pictures
    // handed to them.
    void PoolCounted(int album, const PictureCounts &poolCounts, int albumTotal);
    // `album` is done with: its counts are final. `cancelled` pictures were
    // listed but left undone by a stop; `locked` when it gave nothing after
    // a password or login question.
    void AlbumEnded(int album, int cancelled, bool locked);
    // An album was written as the download list `path` instead
    // of being downloaded; `written` false when the file could not be made.
    void ListWritten(const QString &path, bool written);
    // A picture was lost by the workers, for `reason`: it counts with the
    // others of its host lost for the same kind of reason.
    void PictureLost(const WhyEmpty &reason);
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
    // The bytes received so far and the current speed: the time left
    // follows from the pictures still expected at the size of those saved.
    void Rate(qint64 bytes, qint64 perSecond);
    // The download has ended.
    void Finish(bool stopped);

    const DownloadProgress &Progress() const { return progress_; }
    // The albums whose picture list could not be read whole, by name.
    QStringList IncompleteAlbums() const;

private:
    struct AlbumCounts {
        PictureCounts listed; // its pictures that never went to the workers
        PictureCounts pool;   // the workers' counts
        int total = 0;        // pictures handed to the workers, and those kept from before
        bool ended = false;
        bool endedAtRemembered = false;
        PictureCounts Both() const
        {
            PictureCounts both = listed;
            both += pool;
            return both;
        }
    };
    const AlbumCounts &At(int album) const;
    AlbumCounts &Slot(int album);
    void Update();

    std::vector<AlbumCounts> albums_;
    DownloadProgress progress_;
    std::vector<int> picCounts_;
};

} // namespace kestrel
