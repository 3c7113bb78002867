// What the engine tells its front ends, as data: the phases of a list fetch
// and of a download, how a fetch ended, where a download stands and what
// went wrong with an album. Each front end puts these into words of its own
// (app/status_texts.h holds the window's words); none reads sentences back.
#pragma once

#include "download/download_job.h"
#include "sites/reader_contract.h"
#include "web/host_pace.h"
#include "web/replacing_file.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace kestrel {

enum class EnginePhase {
    FetchStarted,    // a list fetch runs
    FetchEnded,      // the list fetch is over (ListFetched told how it ended)
    DownloadStarted, // a download runs
    AlbumStarted,    // album `count` of `total` is the oldest one under way (later ones may be too)
    PicturesListed,  // that album's reader has listed `count` pictures so far
    PicturesStarted, // that album's pictures went to the workers
    PicturesDone,    // the workers ended `count` of the `total` pictures handed to them in the
                     // whole download so far, `failed` of them lost
    DownloadEnded,   // the download is over (DownloadCounted tells how it ended)
    DownloadRefused, // a download did not start (or ended at once): `count` is the Notice that said why, `detail` its
                     // folder
};

struct EngineStatus {
    EnginePhase phase = EnginePhase::FetchEnded;
    int count = 0;
    int total = 0;
    int failed = 0;
    QString detail = QString();
    bool operator==(const EngineStatus &) const = default;
};

// A message box of the engine's own; some carry a detail.
enum class Notice {
    EmptyInput,     // no owner was typed
    NeedAddress,    // the site wants an address, not a bare name
    Unsupported,    // this build has no readers for the site
    NothingChosen,  // a download without a chosen album
    NoSaveFolder,   // no save folder is set
    NoSuchFolder,   // the save folder to open does not exist (detail: the folder)
    FolderNotMade,  // a folder level could not be made (detail: that level)
    BadSaveFolder,  // so the save folder is wrong
    FolderReadOnly, // the save folder takes no writing: read-only or no permission (detail: the folder)
    ThreadFailed,   // a thread could not start (detail: its body's name)
    WrongListType,  // the album list's site kind is unknown
    PreviewBusy,    // a question: stop the running view switch?
};

// How a list fetch ended.
struct ListOutcome {
    enum Loss {
        Whole,           // albums came and every page with them, or nothing and no reason is known
        NothingFound,    // no album came; `reason` says why
        MaybeIncomplete, // albums came, but a page of the list failed for good (`reason`)
    };
    int albums = 0;
    bool stopped = false; // the user stopped the fetch
    Loss loss = Whole;
    WhyEmpty reason;
    // NothingFound after readers tried in turn (a site's fallback): each
    // one and what it found, the first the one the user meant; `reason` is
    // the first one's. Empty for one reader.
    QList<ReadStep> steps;
    // Hosts that refused the list's pages for asking too fast, and the page
    // pace they got.
    QList<SlowedHost> slowedPages;
    // The Notice that turned the owner text down before any page was asked
    // for (an owner the site cannot take); -1 when none did.
    int refusedBy = -1;
};

// An album of a download that ended incomplete or with nothing, and why.
struct AlbumNote {
    QString album;           // its name
    bool incomplete = false; // its picture list could not be read whole; else it gave nothing
    WhyEmpty reason;
};

// Pictures of a download that came but could not be written, by why and
// where.
struct WriteTrouble {
    FileFault fault = FileFault::None;
    QString folder; // the folder they were to go into
    int pictures = 0;
    bool operator==(const WriteTrouble &) const = default;
};

// Pictures of a download lost for one reason at one host: the reason of
// the first of them, and how many.
struct PictureLoss {
    QString host;
    WhyEmpty reason;
    int pictures = 0;
};

// Where a download stands, for a progress display.
struct DownloadProgress {
    int album = 0;                     // the oldest album under way, from 1; 0 before the first
    int albums = 0;                    // the albums chosen
    int albumTotal = 0;                // pictures of that album handed to the workers
    PictureCounts albumCounts;         // how that album's pictures ended so far
    PictureCounts counts;              // the whole download so far, this album included
    bool ended = false;                // the download has ended: the counts are final
    bool stopped = false;              // it ended on a stop request
    QList<AlbumNote> albumNotes;       // albums that ended incomplete or with nothing, in order
    int cancelled = 0;                 // pictures listed but left undone by the stop (not in `counts`)
    int locked = 0;                    // albums that gave nothing after a password or login question
    int albumsEnded = 0;               // chosen albums done with
    QStringList listFiles;             // download lists written instead of downloading, in order
    int listsFailed = 0;               // download lists that could not be written
    QList<SlowedHost> slowedHosts;     // hosts that refused for asking too fast, and the pace they got
    QList<SlowedHost> slowedPages;     // hosts whose picture-list pages were refused so, and the page pace they got
    QList<WriteTrouble> writeTroubles; // pictures not written, one entry per cause and folder, in order met
    int fromFallback = 0;              // pictures listed with the reader's fallback address: their page failed
    QList<PictureLoss> pictureLosses;  // pictures lost by the workers, one entry per host and reason, in order met
    int infoNotWritten = 0; // saved pictures whose title, description and time could not be written into them
    QString infoReason;     // why, for the first of them
    // Pictures the whole download is expected to end with: those of the
    // albums done, the album under way and the site's counts of the albums
    // still to come; -1 while one of those counts is unknown.
    int expected = -1;
    qint64 bytes = 0;          // of the pictures' bodies received so far
    qint64 bytesPerSecond = 0; // over the last seconds; 0 before it is known
    int secondsLeft = -1;      // for the whole download, at that speed; -1 while it cannot be told

    // The albums whose picture list could not be read whole.
    int IncompleteAlbums() const
    {
        return int(std::count_if(albumNotes.cbegin(), albumNotes.cend(),
                                 [](const AlbumNote &note) { return note.incomplete; }));
    }
};

} // namespace kestrel
