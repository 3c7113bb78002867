// File work around an album's download: the save folder chain before it,
// the download-manager list instead of it, and the extension and file-time
// fixes after it.
#pragma once

#include "download/download_job.h"
#include "web/url_request.h"

#include <QString>

namespace kestrel {

// Trims `path`, gives it a trailing '/', and makes sure every folder level
// of it exists, creating the missing ones. On failure the first level that
// is neither a folder nor could be created goes to *failedFolder (without
// its trailing '/') for the caller's message, and the result is false.
bool EnsureFolderPath(QString &path, QString *failedFolder = nullptr);

// Writes the rows' addresses to `listFile` for the Thunder download
// manager: GBK, one address per line, each ended by CR LF, no byte-order
// mark; an existing file is replaced. False when the file could not be
// written (or lies outside job.saveRoot), and then nothing changes on disk.
bool ExportThunderList(const DownloadJob &job, const QString &listFile);

// Gives the file at `fullPath` the extension of its content (JPEG, PNG, GIF,
// BMP, TGA, ICO, CUR, TIFF); content of another kind keeps its name. On a
// successful rename `fullPath` becomes the new path. False when there is no
// such file or the rename failed (a file of the new name exists); then
// `fullPath` stays as it was.
bool FixExtension(QString &fullPath);

// FixExtension on every row's file but a video's or one reached only
// through a link (as SetRowFileTimes); the paths of renamed rows follow.
void FixFormats(DownloadJob &job);

// Sets the access and modification times of an existing file to `seconds`
// since 1970-01-01 UTC. Nothing happens for a missing file or seconds <= 0.
bool SetFileTimes(const QString &path, qint64 seconds);

// SetFileTimes on row `row`'s file where WritableFolder lets it be
// written: through the job's held folders when it holds its root open, by
// path otherwise; never through a link below the user's save folder.
bool SetRowFileTimes(const DownloadJob &job, qsizetype row, qint64 seconds);
// The same for the file a request saved (in request.saveIn when set).
bool SetSavedFileTimes(const URLRequest &request, qint64 seconds);

// Stamps the rows' files so that newest first is album order: the first
// gets the current time, each later one a minute less.
void FixOrder(const DownloadJob &job);

} // namespace kestrel
