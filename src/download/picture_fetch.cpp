/*
 * Makes one transfer attempt and sorts its fault into the outcome the pool acts on: size limits
 * first, then a file that could not be written, then faults that may pass, with the rest final.
 */
#include "download/picture_fetch.h"

#include "download/download_pool.h"
#include "web/host_pace.h"
#include "web/url_source.h"

namespace kestrel {

FetchResult FetchPicture(const URLRequest &request)
{
    URLRequest once = request;
    // The pool counts tries and pauses itself, so retries in here would multiply with its own.
    once.tries = 1;
    once.retryPauseSec = 0;
    once.picture = true;
    CURLSource source;
    source.stopCheck = GlobalStopRequested; // a stop ends the transfer at once, leaving no file
    if (source.Fetch(once, FETCH_CACHE_WRITE | FETCH_NO_RELOAD))
        return FetchOutcome::Saved;
    const QString reason = FaultText(source.fault, source.status);
    const auto withFault = [&source](FetchResult result) {
        result.status = source.status;
        result.fault = source.fault;
        result.error = source.error;
        return result;
    };
    if (source.fault == TransferFault::Size)
        return withFault({FetchOutcome::OutOfLimits, reason});
    if (source.fault == TransferFault::File) {
        FetchResult result(FetchOutcome::Failed, reason);
        result.fileFault = source.fileFault;
        return withFault(result);
    }
    if (FaultMayPass(source.fault, source.status)) {
        FetchResult result(FetchOutcome::Passing, reason, source.retryAfterMs);
        // Lets the pool tell a refusal for pace from an ordinary passing failure, which uses up
        // one of its tries.
        result.tooFast = TooFastAnswer(source.status, source.retryAfterMs);
        return withFault(result);
    }
    return withFault({FetchOutcome::Failed, reason});
}

} // namespace kestrel
