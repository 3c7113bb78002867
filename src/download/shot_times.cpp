/*
 * Copies known shot times onto the files of saved rows.
 */
#include "download/shot_times.h"

#include "download/post_process.h"
#include "download/saved_rows.h"

namespace kestrel {

void ApplyShotTimes(const DownloadJob &job, const ResumeRecord &record)
{
    // The facts may be fewer than the rows; rows without them are skipped.
    for (qsizetype row = 0; row < job.size() && row < job.facts.size(); ++row) {
        const qint64 taken = job.facts.at(row).takenSecs;
        if (taken > 0 && RowIsSaved(job, row, record))
            SetRowFileTimes(job, row, taken);
    }
}

} // namespace kestrel
