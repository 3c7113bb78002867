// The albums of one download on their way, driven from the download thread:
// their picture lists are read a few albums ahead, each into a job of its
// own on a thread of its own; their rows go to one worker pool (or into
// list files); each album is finished as soon as its last row ended, and
// told in album order.
#pragma once

#include "app/engine_status.h"
#include "app/kestrel_dlg.h"
#include "download/download_job.h"
#include "download/download_pool.h"
#include "download/resume_record.h"

#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrel {

// One chosen album of a download on its way.
struct CKestrelDlg::AlbumRun {
    int n = 0;                             // its place among the chosen albums
    int index = 0;                         // its list index
    DownloadJob job;                       // its rows while its list is read; then the pool's
    QString lastFirstUrl;                  // from its folder's "pic.zel"
    std::atomic<bool> listingEnded{false}; // the reader is to end this album's listing
    std::atomic<bool> asked{false};        // its reader asked a question or opened the login browser
    std::thread listing;

    // Written by its listing thread before it tells the end of the listing.
    bool incomplete = false; // a page of its list failed for good
    QList<AlbumNote> notes;  // why it came short, told in its turn
    QString folder;          // its folder, once known

    // The download thread's, after the listing.
    int rows = 0;       // listed and handed on
    int poolRows = 0;   // of them fetched: the others are there from before
    int poolVideos = 0; // of the fetched ones, how many are videos
    int kept = 0;
    std::shared_ptr<ResumeRecord> record; // what its folder holds from before
    bool pooled = false;                  // its rows went to the pool
    bool ended = false;                   // done with; to be told in its turn
    PictureCounts counts;                 // how its rows ended
    int cancelled = 0;
    bool locked = false;
    int elapsedSec = 0;
    std::atomic<int> failedBeforeStop{0}; // failures counted before a stop
};

class CKestrelDlg::AlbumFlow {
public:
    AlbumFlow(CKestrelDlg &dlg, const DownloadRun &run);
    AlbumFlow(const AlbumFlow &) = delete;
    AlbumFlow &operator=(const AlbumFlow &) = delete;

    // Runs the chosen albums until each has been told, or a stop request
    // ended them with what they have. Returns the pictures handed on.
    qint64 Run();

private:
    // Picture lists read at once (never more than the download's threads),
    // and how far ahead of the oldest album not done with a list may be
    // read: the albums listed and waiting stay few, however many were
    // chosen.
    static constexpr int kListsAtOnce = 4;
    static constexpr int kAlbumsAhead = 8;

    // An album whose rows have all ended in the pool.
    struct PoolEnd {
        int n = 0;
        PictureCounts counts;
        int elapsedSec = 0;
    };

    static std::vector<std::unique_ptr<AlbumRun>> RunsOf(const QList<int> &chosen);

    // What the pool tells, on its threads.
    FlowCallbacks Callbacks();
    void Progress(int done, int total, int failed);
    void Counted(int poolNumber, const PictureCounts &counts, int total);
    void PictureLost(const QString &url, const FetchResult &result);
    void FileNotWritten(const QString &file, FileFault fault);
    void PoolAlbumEnded(int poolNumber, const PictureCounts &counts, int elapsedSec);
    // The album of a pool number.
    int AlbumOf(int poolNumber);

    // The steps of the download thread: the read-ahead, one album listed,
    // one album downloaded, the albums told in their order.
    void ReadAhead();
    void StartListing(AlbumRun &album);
    void Listed(AlbumRun &album);
    void ReadRecord(AlbumRun &album);
    void EndUnfetched(AlbumRun &album, int rows);
    void WriteList(AlbumRun &album);
    void HandOn(AlbumRun &album);
    void AddToPool(AlbumRun &album, DownloadJob job, RowFetch fetch);
    void Downloaded(AlbumRun &album, PictureCounts counts, int elapsedSec);
    void FinishFiles(AlbumRun &album, const PictureCounts &counts);
    void NameOldest(int n);
    void Tell(AlbumRun &album);
    void TellEnded();
    // Handles what the listings and the pool told; false when nothing was.
    bool HandleNews(std::unique_lock<std::mutex> &lock);
    // Handles what comes within a short wait (a stop request is looked at
    // now and then).
    void WaitForNews();
    // After the loop: the listings and the pool end, and so do the albums.
    void WindDown();

    CKestrelDlg &dlg_;
    const DownloadRun &run_;
    const int albums_;
    std::vector<std::unique_ptr<AlbumRun>> runs_;

    // What the listing threads and the pool tell the download thread.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<int> listed_;       // albums whose listing has ended
    std::deque<PoolEnd> poolEnds_; // albums whose rows have all ended
    std::vector<int> poolAlbums_;  // the album of each pool number

    // The pictures there from before count among the download's.
    std::atomic<int> keptSoFar_{0};
    std::atomic<int> shownEnded_{0}, shownTotal_{0};
    // Pictures that fail once a stop was asked for were cancelled, not lost:
    // neither the progress nor an album's line counts them as failed.
    std::atomic<int> failedBeforeStop_{0};

    // The download thread's.
    const int listsAtOnce_;
    int nextToList_ = 0;
    int listing_ = 0;
    int nextToTell_ = 0;
    qint64 total_ = 0;

    // Last: its workers end before what they report to.
    DownloadPool pool_;
};

} // namespace kestrel
