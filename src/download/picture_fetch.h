// How the download pool fetches one row, and the fetch it uses by default.
#pragma once

#include "web/url_request.h"

#include <functional>

namespace kestrel {

// The result is not looked at: a picture that fails, times out or lies
// outside the size limits is simply not saved.
using RowFetch = std::function<void(const URLRequest &request)>;

// One picture through the HTTP client with the flags of picture downloads
// (FETCH_CACHE_WRITE | FETCH_NO_RELOAD), saving the body at savePath.
void FetchPicture(const URLRequest &request);

} // namespace kestrel
