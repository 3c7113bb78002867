// How the download pool fetches one row, and the fetch it uses by default.
#pragma once

#include "web/url_request.h"

#include <functional>

namespace kestrel {

// How one attempt at a picture ended.
enum class FetchOutcome {
    Saved,       // the picture is in its file
    OutOfLimits, // its size lies outside the size limits: deliberately not kept
    Passing,     // failed for a reason that may pass: refused, reset, timed out,
                 // cut short, status 5xx or 429
    Failed,      // failed for a reason that trying again will not mend
};

using RowFetch = std::function<FetchOutcome(const URLRequest &request)>;

// One picture through the HTTP client with the flags of picture downloads
// (FETCH_CACHE_WRITE | FETCH_NO_RELOAD) and the picture rules of the
// request, saving the body at savePath. One attempt: the pool decides about
// trying again.
FetchOutcome FetchPicture(const URLRequest &request);

} // namespace kestrel
