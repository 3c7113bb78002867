#include "picture_fetch.h"

#include "download_pool.h"
#include "url_source.h"

namespace kestrel {

void FetchPicture(const URLRequest &request)
{
    CURLSource source;
    source.stopCheck = GlobalStopRequested; // a stop ends the transfer at once, leaving no file
    source.Fetch(request, FETCH_CACHE_WRITE | FETCH_NO_RELOAD);
}

} // namespace kestrel
