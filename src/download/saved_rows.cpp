#include "download/saved_rows.h"

#include "download/picture_info.h"
#include "download/post_process.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace kestrel {

namespace {

QString FileOf(const DownloadJob &job, const QString &name)
{
    return QDir::isAbsolutePath(name) ? name : job.saveFolder + name;
}

// The name without its extension (a dot in the name itself only).
QStringView Stem(const QString &name)
{
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > slash ? QStringView(name).left(dot) : QStringView(name);
}

bool SameFile(const QString &recorded, const QString &planned)
{
    return recorded == planned || Stem(recorded) == Stem(planned);
}

bool IsFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

void AppendRow(DownloadJob &to, const DownloadJob &from, qsizetype row)
{
    to.urls.append(from.urls.at(row));
    to.paths.append(from.paths.at(row));
    to.referers.append(row < from.referers.size() ? from.referers.at(row) : QString());
    to.facts.append(row < from.facts.size() ? from.facts.at(row) : RowFacts{});
}

} // namespace

RowsToFetch SplitSavedRows(DownloadJob &job, const ResumeRecord &record, bool fetchAll)
{
    RowsToFetch rows;
    rows.job.saveFolder = job.saveFolder;
    rows.job.saveRoot = job.saveRoot;
    rows.job.chosenRoot = job.chosenRoot;
    for (qsizetype row = 0; row < job.size(); ++row) {
        const std::optional<SavedPicture> saved = fetchAll ? std::nullopt : record.Find(job.urls.at(row));
        if (saved && SameFile(saved->name, job.paths.at(row)) && IsFile(FileOf(job, saved->name))) {
            job.paths[row] = saved->name;
            ++rows.kept;
            continue;
        }
        AppendRow(rows.job, job, row);
        rows.rowOf.append(row);
    }
    return rows;
}

int SavedBeyondListing(const DownloadJob &job, const ResumeRecord &record)
{
    const QSet<QString> listed(job.urls.cbegin(), job.urls.cend());
    int saved = 0;
    for (const QString &url : record.Urls()) {
        const std::optional<SavedPicture> picture = record.Find(url);
        if (!listed.contains(url) && picture && IsFile(FileOf(job, picture->name)))
            ++saved;
    }
    return saved;
}

void RecordRenamedRows(const DownloadJob &job, const QStringList &before, ResumeRecord &record)
{
    for (qsizetype row = 0; row < job.size() && row < before.size(); ++row) {
        const std::optional<SavedPicture> saved = record.Find(job.urls.at(row));
        if (job.paths.at(row) != before.at(row) && saved && saved->name == before.at(row))
            record.Add(job.urls.at(row), job.paths.at(row));
    }
}

bool RowIsSaved(const DownloadJob &job, qsizetype row, const ResumeRecord &record)
{
    const std::optional<SavedPicture> saved = record.Find(job.urls.at(row));
    return saved && saved->name == job.paths.at(row) && IsFile(FileOf(job, saved->name));
}

RowFetch KeepingFetch(const RowsToFetch &rows, std::shared_ptr<ResumeRecord> record, FinishSteps steps,
                      RowFetch fetch)
{
    // The pool asks by request: each row's file names it.
    auto rowOfFile = std::make_shared<QHash<QString, qsizetype>>();
    for (qsizetype row = 0; row < rows.job.size(); ++row)
        rowOfFile->insert(RowFilePath(rows.job, row), row);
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
                WritePictureInfo(request.savePath, {facts.title, facts.caption, facts.takenSecs});
            if (!info.written && !info.reason.isEmpty() && steps.infoNotWritten)
                steps.infoNotWritten(info.reason);
        }
        if (steps.shotTime && facts.takenSecs > 0)
            SetFileTimes(request.savePath, facts.takenSecs);
        record->Add(job->urls.at(row), job->paths.at(row));
        return result;
    };
}

} // namespace kestrel
