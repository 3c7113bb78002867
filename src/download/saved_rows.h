// What a download does with the pictures an album folder has already: the
// rows its record holds are kept as they are and not fetched again, and
// each picture fetched is finished (its information written into it, its
// file time set) and recorded the moment it is saved.
#pragma once

#include "download/download_job.h"
#include "download/picture_fetch.h"
#include "download/resume_record.h"

#include <QList>

#include <cstdint>
#include <functional>
#include <memory>

namespace kestrel {

struct RowsToFetch {
    DownloadJob job;        // the rows that go to the pool, with the album's folders
    QList<qsizetype> rowOf; // each of them: its row in the album's job
    int kept = 0;           // rows left out: their files are there from before
};

// True when `name` (a row's path, or a file a record or an earlier
// information file names) is a file of the album there now: a name inside
// the album folder, or an absolute path inside the save root, reached as
// the download writes it (WritableFolder: no symbolic link on the way below
// the user's save folder). A name that leads out ("../x", another folder,
// a linked folder) is none.
bool IsSavedFile(const DownloadJob &job, const QString &name);

// Splits the album's job: a row whose address the record holds under its
// file name (or that name with another extension, as the format fix gives
// it) is kept while that file exists, whatever its size now (a file the
// person changed is never overwritten); its path becomes the recorded one.
// Every other row is fetched. With `fetchAll` every row is fetched.
RowsToFetch SplitSavedRows(DownloadJob &job, const ResumeRecord &record, bool fetchAll);

// Pictures the record holds whose files exist and whose addresses are not
// among the job's rows: those a listing that ended at the remembered
// picture did not reach.
int SavedBeyondListing(const DownloadJob &job, const ResumeRecord &record);

// Records the rows whose files were renamed since `before` (the paths as
// they were) under their new names.
void RecordRenamedRows(const DownloadJob &job, const QStringList &before, ResumeRecord &record);

// True when row `row` of the job is in the record under its present path
// and its file exists: saved now or before.
bool RowIsSaved(const DownloadJob &job, qsizetype row, const ResumeRecord &record);

// How a saved picture is finished before it is recorded.
struct FinishSteps {
    bool embedInfo = false; // title, description and time into the file
    bool shotTime = false;  // the file time is when it was taken, where known
    // A picture whose information could not be written into it, and why.
    std::function<void(const QString &reason)> infoNotWritten;
};

// The pool's fetch for `rows`: `fetch` (FetchPicture when empty), and for
// each picture saved the finishing steps, then its line in the record.
RowFetch KeepingFetch(const RowsToFetch &rows, std::shared_ptr<ResumeRecord> record, FinishSteps steps,
                      RowFetch fetch = {});

} // namespace kestrel
