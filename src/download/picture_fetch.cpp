#include "download/picture_fetch.h"

#include "web/url_source.h"

namespace kestrel {

void FetchPicture(const URLRequest &request)
{
    CURLSource source;
    source.Fetch(request, FETCH_CACHE_WRITE | FETCH_NO_RELOAD);
}

} // namespace kestrel
