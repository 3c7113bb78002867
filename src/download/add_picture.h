// Turns each picture a reader finds into one row of the download job: the
// file name from the site's naming rules, the album folder on the first
// picture, the "pic.zel" memory and the optional picture-title file.
#pragma once

#include "download/download_job.h"
#include "download/settings.h"

#include <QString>

namespace kestrel {

// What the naming placeholders need to know about the album and the download.
struct AlbumContext {
    QString name;      // the album's name ("?1")
    int listIndex = 0; // its index in the album list ("?3"; "?2" in folder names, + 1)
    int extra1 = 0;    // the album record's extra numbers ("?4", "?5")
    int extra2 = 0;
    int chosenCount = 0; // albums chosen for this download ("?6")
    int albumCount = 0;  // albums in the album list ("?7")
    QString ownerName;   // the owner's name text ("?8")
};

// What the description of a picture is.
enum class DescriptionKind {
    Title,      // text from the site: only ever a name
    TargetPath, // an absolute target path the reader itself made
};

enum class AddPictureResult {
    Added,        // a row was appended
    ListingEnded, // the picture was downloaded before (SWITCH_SKIP_OLD): stop reading the album
    Rejected,     // the row would have been written outside the save root; nothing was added
};

// Adds the picture at `url` to the job. `description` is the picture's title
// or caption; only when the reader marks it as a TargetPath is it taken as
// the picture's file (and then only inside job.saveRoot). Names are
// shortened to fit the file system's limit, keeping their extension and
// " (n)" suffix. `headers` are the extra request
// header lines for the picture; `facts` are kept beside the row (its title
// is set from `description`). On the album's first picture the album
// folder is appended to job.saveFolder and created, and `lastFirstUrl` is
// read from its "pic.zel". The caller shows the row count and, on
// ListingEnded, ends the album's listing. A job without a save root takes
// no rows: every picture is Rejected.
AddPictureResult AddPictureToJob(DownloadJob &job, const NamingRules &rules, const AlbumContext &album,
                                 QString &lastFirstUrl, const QString &url, const QString &description,
                                 const QString &headers, DescriptionKind kind = DescriptionKind::Title,
                                 const RowFacts &facts = {});

// Index of the first entry of job.paths equal to `path` regardless of case, or -1.
qsizetype FindPath(const DownloadJob &job, const QString &path);

// True when `name` ends in ".jpeg", ".jpg", ".bmp", ".gif" or ".png", in any case.
bool HasPictureExtension(const QString &name);

// The extension a video saved from `url` gets: its address's own (".mov",
// in lower case), ".mp4" when it has none, or one of a picture.
QString VideoExtension(const QString &url);

// The address kept in "<folder>pic.zel", or "" when there is none.
QString ReadLastFirstUrl(const QString &folder);

// Replaces "<folder>pic.zel" with `url` as raw UTF-16LE units (no byte-order
// mark, no line end). True when the file was written.
bool WriteLastFirstUrl(const QString &url, const QString &folder);
// The same in the job's album folder, reached as its other files are.
bool WriteLastFirstUrl(const QString &url, const DownloadJob &job);

inline const QString kLastFirstUrlFile = QStringLiteral("pic.zel");

} // namespace kestrel
