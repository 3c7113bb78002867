// File times from when the pictures were taken, as their readers told.
#pragma once

#include "download/download_job.h"
#include "download/resume_record.h"

namespace kestrel {

// Gives the file of each saved row (RowIsSaved) whose time the reader knew
// that time as its file time. Run after the order fix: where both are on,
// the picture's own time wins, and the rows without one keep the order
// fix's times.
void ApplyShotTimes(const DownloadJob &job, const ResumeRecord &record);

} // namespace kestrel
