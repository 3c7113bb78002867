// The pictures of the album being downloaded: one row per picture across
// three parallel lists, plus the folders the rows are saved under.
#pragma once

#include "platform/folder.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrel {

// What the reader told of a row's picture, kept beside it for the steps
// after the download.
struct RowFacts {
    bool video = false;   // a video, saved like a picture
    qint64 takenSecs = 0; // when it was taken (or uploaded), seconds since 1970 UTC; 0: unknown
    QString title;        // the title the reader gave (the name texts come from it)
    QString caption;      // the site's description, when it gave one beside the title
    // Why the row is never fetched and counts as failed: the site listed it
    // but gave nothing to fetch.
    enum class Withheld : unsigned char { None, VideoNotReady, NoVideoAddress };
    Withheld withheld = Withheld::None;
};

struct DownloadJob {
    QStringList urls;      // picture addresses, one per row
    QStringList paths;     // target of each row: a name under saveFolder, or an absolute path
    QStringList referers;  // extra request header lines of each row (may be "")
    QList<RowFacts> facts; // what the reader told of each row
    QString saveFolder;    // folder the relative paths are joined to; ends with '/'
    QString saveRoot;      // the owner's save root; nothing is written outside it
    QString chosenRoot;    // the save folder the user chose (saveRoot is below it or
                           // is it); no folder below it is written through a link
    // The folder LinkFreeBelow() names, held open since reset(): every file
    // of the job is reached from it level by level, never through a link,
    // so a folder swapped for a link mid-download leads nowhere. Null when
    // it could not be opened (then the rows' files are reached by path).
    platform::FolderPtr rootFolder;
    // saveFolder, held open once the album's first picture made it.
    platform::FolderPtr albumFolder;

    // Kept by AddPictureToJob, so that each added picture finds its name's
    // equals at once: the first row of each path (case-folded) among the
    // first `indexedRows` rows, and per stem the next " (n)" counter to try.
    QHash<QString, qsizetype> pathIndex;
    QHash<QString, unsigned> nextCounter;
    qsizetype indexedRows = 0;

    // Empties the rows and points both folders at `root` (given a trailing
    // '/' when it has none); `chosen` is the user's save folder above it
    // ("" = root itself). The driver calls it before each album.
    void reset(const QString &root, const QString &chosen = QString());
    // Where the check for links on the way to a file starts.
    const QString &LinkFreeBelow() const { return chosenRoot.isEmpty() ? saveRoot : chosenRoot; }

    qsizetype size() const { return urls.size(); }
};

// How the pictures of an album, or of a whole download, ended.
struct PictureCounts {
    int saved = 0;   // in their files
    int skipped = 0; // deliberately not kept: outside the size limits, or downloaded before
    int failed = 0;  // lost: an error answer, a broken transfer after its retries, a file not written
    int kept = 0;    // in their files from an earlier download already: not fetched again
    int videos = 0;  // of `saved`, how many were videos
    int Ended() const { return saved + skipped + failed + kept; }
    PictureCounts &operator+=(const PictureCounts &other)
    {
        saved += other.saved;
        videos += other.videos;
        skipped += other.skipped;
        failed += other.failed;
        kept += other.kept;
        return *this;
    }
    bool operator==(const PictureCounts &) const = default;
};

// True when `path`, once cleaned of "." and ".." parts, lies strictly below
// `folder`. Purely textual: symbolic links are not followed. An empty folder
// contains nothing.
bool IsInsideFolder(const QString &path, const QString &folder);

// True when a folder on the way from `root` down to the file `path` (the
// root itself excepted) is a symbolic link: writing there could land
// anywhere.
bool HasLinkOnTheWay(const QString &path, const QString &root);

// True when writing `path` (a file of the job) would go through a link
// below the user's save folder.
bool WritesThroughLink(const DownloadJob &job, const QString &path);

// The file of row `row`: its path when that is absolute, else saveFolder
// followed by it.
QString RowFilePath(const DownloadJob &job, qsizetype row);

// The open folder a file of the job lies in, reached from job.rootFolder
// without following a link (made level by level when `create`); null when
// there is no root folder, the file lies outside it, or a level is a link
// or cannot be opened.
platform::FolderPtr FolderOf(const DownloadJob &job, const QString &path, bool create = false, int *error = nullptr);
// The open folder a file of the job is written in (null: by its path).
// False when nothing may be written there: the job holds its root open and
// the file's folder cannot be reached from it without a link, or it holds
// none and a link stands on the way (WritesThroughLink).
bool WritableFolder(const DownloadJob &job, const QString &path, platform::FolderPtr *folder);

// The album's side file "<saveFolder><album name><suffix>" (the title file
// with ".txt", the download list with ".lst"). The album name is cleaned
// like a file name first, so it cannot lead out of the folder.
QString AlbumFilePath(const DownloadJob &job, const QString &albumName, const QString &suffix);

} // namespace kestrel
