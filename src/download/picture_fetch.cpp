#include "download/picture_fetch.h"

#include "download/download_pool.h"
#include "web/url_source.h"

namespace kestrel {

FetchOutcome FetchPicture(const URLRequest &request)
{
    URLRequest once = request;
    once.tries = 1;
    once.retryPauseSec = 0;
    once.picture = true;
    CURLSource source;
    source.stopCheck = GlobalStopRequested; // a stop ends the transfer at once, leaving no file
    if (source.Fetch(once, FETCH_CACHE_WRITE | FETCH_NO_RELOAD))
        return FetchOutcome::Saved;
    switch (source.fault) {
    case TransferFault::Size:
        return FetchOutcome::OutOfLimits;
    case TransferFault::Network:
    case TransferFault::TimedOut:
        return FetchOutcome::Passing;
    case TransferFault::Status:
        return source.status >= 500 || source.status == 429 ? FetchOutcome::Passing : FetchOutcome::Failed;
    default:
        return FetchOutcome::Failed;
    }
}

} // namespace kestrel
