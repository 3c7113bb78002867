// How the download pool fetches one row, and the fetch it uses by default.
#pragma once

#include "web/replacing_file.h"
#include "web/url_request.h"
#include "web/url_source.h"

#include <QString>

#include <functional>
#include <utility>

namespace kestrel {

// How one attempt at a picture ended.
enum class FetchOutcome {
    Saved,       // the picture is in its file
    OutOfLimits, // its size lies outside the size limits: deliberately not kept
    Passing,     // failed for a reason that may pass: refused, reset, timed out,
                 // cut short, status 5xx or 429
    Failed,      // failed for a reason that trying again will not mend
};

// One attempt with what the pool needs beyond the outcome.
struct FetchResult {
    FetchResult(FetchOutcome o = FetchOutcome::Failed, QString why = QString(), int retryAfter = -1)
            : outcome(o), reason(std::move(why)), retryAfterMs(retryAfter)
    {}
    FetchOutcome outcome;
    QString reason;                            // why it was not saved, in words for the user ("" when saved)
    int retryAfterMs = -1;                     // the pause a busy server asked for; -1 when none
    int status = 0;                            // of the answer; 0 when none came
    bool tooFast = false;                      // refused for asking too fast (429, 503, "Retry-After")
    FileFault fileFault = FileFault::None;     // the picture came but its file could not be written
    TransferFault fault = TransferFault::None; // why the transfer failed; None when it did not or none was made
    QString error;                             // the HTTP client's own words for the fault ("" when it has none)
};

using RowFetch = std::function<FetchResult(const URLRequest &request)>;

// One picture through the HTTP client with the flags of picture downloads
// (FETCH_CACHE_WRITE | FETCH_NO_RELOAD) and the picture rules of the
// request, saving the body at savePath. One attempt: the pool decides about
// trying again.
FetchResult FetchPicture(const URLRequest &request);

} // namespace kestrel
