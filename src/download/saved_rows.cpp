/*
 * Works out which rows of an album are already on disk, and keeps the record in step as further
 * pictures are saved or renamed. SplitSavedRows copies the rows still to fetch into a smaller job,
 * and KeepingFetch wraps the fetch for that job so that each saved picture is finished and then
 * recorded. After a format fix, RecordRenamedRows adds the new names. A record entry counts only
 * while IsSavedFile finds its file, so a deleted picture is fetched again.
 */
#include "download/saved_rows.h"

#include "download/picture_info.h"
#include "download/post_process.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace kestrel {

namespace saved_rows {

namespace {

// The name without its extension (a dot in the name itself only).
QStringView Stem(const QString &name)
{
    // A dot before the last slash belongs to a folder: "a.b/c" stays whole, while "a.b/c.jpg"
    // gives "a.b/c". The view points into `name`, which must outlive it.
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > slash ? QStringView(name).left(dot) : QStringView(name);
}

bool SameFile(const QString &recorded, const QString &planned)
{
    return recorded == planned || Stem(recorded) == Stem(planned);
}

// The recorded file of the row that is there now: its own name first,
// else the same name with another extension (the format fix's rename).
std::optional<QString> RecordedFile(const DownloadJob &job, const ResumeRecord &record, qsizetype row)
{
    const QList<SavedPicture> saved = record.Find(job.urls.at(row));
    const QString &planned = job.paths.at(row);
    // Two passes let the exact name win whatever the record's order: with "1.png" and "1.jpg" both
    // recorded and present, a planned "1.jpg" gets "1.jpg". If that file is gone, the second pass
    // can still settle on "1.png".
    for (const bool exact : {true, false}) {
        for (const SavedPicture &picture : saved) {
            const bool matches = exact ? picture.name == planned : SameFile(picture.name, planned);
            if (matches && IsSavedFile(job, picture.name))
                return picture.name;
        }
    }
    return std::nullopt;
}

void AppendRow(DownloadJob &to, const DownloadJob &from, qsizetype row)
{
    // The four lists grow together so that one index means the same row in each; referers and
    // facts may be shorter in the source and are filled with empty values.
    to.urls.append(from.urls.at(row));
    to.paths.append(from.paths.at(row));
    to.referers.append(row < from.referers.size() ? from.referers.at(row) : QString());
    to.facts.append(row < from.facts.size() ? from.facts.at(row) : RowFacts{});
}

} // namespace

} // namespace saved_rows

bool IsSavedFile(const DownloadJob &job, const QString &name)
{
    // The record is only text: what it names counts only inside the album.
    const bool absolute = QDir::isAbsolutePath(name);
    const QString path = absolute ? name : job.saveFolder + name;
    // A relative name has to stay within the album's own folder, while an absolute one may lie
    // anywhere under saveRoot.
    const QString &root = absolute ? job.saveRoot : job.saveFolder;
    platform::FolderPtr folder;
    if (!IsInsideFolder(path, root) || !WritableFolder(job, path, &folder))
        return false;
    // Looked at where the download writes it: in the folder held open, or
    // by path when the job holds none.
    const QString cleaned = QDir::cleanPath(path);
    if (folder)
        return folder->HasPlainFile(cleaned.mid(cleaned.lastIndexOf(u'/') + 1));
    const QFileInfo info(cleaned);
    // isFile follows links, so a link to a plain file would pass without the second test.
    return info.isFile() && !info.isSymLink();
}

RowsToFetch SplitSavedRows(DownloadJob &job, const ResumeRecord &record, bool fetchAll)
{
    RowsToFetch rows;
    rows.job.saveFolder = job.saveFolder;
    rows.job.saveRoot = job.saveRoot;
    rows.job.chosenRoot = job.chosenRoot;
    rows.job.rootFolder = job.rootFolder;   // its files are reached through the
    rows.job.albumFolder = job.albumFolder; // album's folders held open
    for (qsizetype row = 0; row < job.size(); ++row) {
        const std::optional<QString> saved = fetchAll ? std::nullopt : saved_rows::RecordedFile(job, record, row);
        if (saved) {
            // The job takes over the name found on disk, so a row planned as "1.jpg" but kept as
            // "1.png" points at the real file.
            job.paths[row] = *saved;
            ++rows.kept;
            continue;
        }
        saved_rows::AppendRow(rows.job, job, row);
        // Maps the smaller job's rows back to the album's: if row 1 of rows 0 to 2 is kept, rowOf
        // holds 0 and 2.
        rows.rowOf.append(row);
    }
    return rows;
}

int SavedBeyondListing(const DownloadJob &job, const ResumeRecord &record)
{
    const QSet<QString> listed(job.urls.cbegin(), job.urls.cend());
    int saved = 0;
    for (const QString &url : record.Urls()) {
        if (listed.contains(url))
            continue;
        const QList<SavedPicture> files = record.Find(url);
        // Files are counted, not addresses: one address recorded under two names adds 2 when both
        // files are there.
        saved += int(std::count_if(files.begin(), files.end(),
                                   [&](const SavedPicture &file) { return IsSavedFile(job, file.name); }));
    }
    return saved;
}

void RecordRenamedRows(const DownloadJob &job, const QStringList &before, ResumeRecord &record)
{
    for (qsizetype row = 0; row < job.size() && row < before.size(); ++row) {
        if (job.paths.at(row) == before.at(row))
            continue;
        const QList<SavedPicture> saved = record.Find(job.urls.at(row));
        // Only a row recorded under its old name gets a line for the new one, so a picture never
        // recorded as whole does not become so by a rename. The old entry stays, but no longer
        // counts once its file is gone.
        if (std::any_of(saved.begin(), saved.end(),
                        [&](const SavedPicture &file) { return file.name == before.at(row); }))
            record.Add(job.urls.at(row), job.paths.at(row));
    }
}

bool RowIsSaved(const DownloadJob &job, qsizetype row, const ResumeRecord &record)
{
    // Stricter than RecordedFile: the row's present path must be recorded exactly, and another
    // extension does not count.
    const QList<SavedPicture> saved = record.Find(job.urls.at(row));
    return std::any_of(saved.begin(), saved.end(),
                       [&](const SavedPicture &file) { return file.name == job.paths.at(row); })
           && IsSavedFile(job, job.paths.at(row));
}

RowFetch KeepingFetch(const RowsToFetch &rows, std::shared_ptr<ResumeRecord> record, FinishSteps steps, RowFetch fetch)
{
    // The pool asks by request: each row's file names it.
    auto rowOfFile = std::make_shared<QHash<QString, qsizetype>>();
    // The key must be the very text the request carries in savePath, or the picture is saved but
    // never recorded. If two rows share a path, the later one wins.
    for (qsizetype row = 0; row < rows.job.size(); ++row)
        rowOfFile->insert(RowFilePath(rows.job, row), row);
    // The returned function outlives `rows`, so it owns a copy of the job, shared between copies
    // of the function.
    auto job = std::make_shared<DownloadJob>(rows.job);
    if (!fetch)
        fetch = FetchPicture;
    return [job, rowOfFile, record, steps, fetch](const URLRequest &request) {
        FetchResult result = fetch(request);
        const auto it = rowOfFile->constFind(request.savePath);
        if (result.outcome != FetchOutcome::Saved || it == rowOfFile->constEnd())
            return result;
        const qsizetype row = *it;
        const RowFacts &facts = job->facts.value(row);
        if (steps.embedInfo && !facts.video) {
            const InfoWriteResult info =
                WritePictureInfo(request.savePath, {facts.title, facts.caption, facts.takenSecs}, request.saveIn);
            // Information that could not be embedded is only reported; the picture still counts as
            // saved.
            if (!info.written && !info.reason.isEmpty() && steps.infoNotWritten)
                steps.infoNotWritten(info.reason);
        }
        // Comes after the embedding, which replaces the file and would undo a time set earlier.
        if (steps.shotTime && facts.takenSecs > 0)
            SetSavedFileTimes(request, facts.takenSecs);
        // Comes last because Add notes the size the file has now, which embedding may have
        // changed. A line that cannot be written does not alter the fetch's result.
        record->Add(job->urls.at(row), job->paths.at(row));
        return result;
    };
}

} // namespace kestrel
