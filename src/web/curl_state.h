// The process-wide curl state every exchange shares: the library's start and
// end, the share of DNS answers and TLS sessions, and the pool of multi
// handles that keep open connections between exchanges.
//
// Only the client's transfer includes this header; the rest of the program
// never sees libcurl.
#pragma once

#include <QByteArray>

#include <curl/curl.h>

#include <array>
#include <memory>
#include <mutex>

namespace kestrel::curlstate {

// DNS answers and TLS sessions are shared by every exchange. Connections are
// not shared this way (curl does not allow one connection cache to be used
// by several threads at once); they live in the multi handles of the pool,
// each used by one exchange at a time.
struct Shared {
    CURLSH *share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
};

// One exchange's hold on the curl state; `shared` is empty once the state
// has been released at exit.
struct CurlUse {
    Shared *shared = nullptr;
    CurlUse();
    ~CurlUse();
    CurlUse(const CurlUse &) = delete;
    CurlUse &operator=(const CurlUse &) = delete;
};

// True while connections are kept for later exchanges.
bool ReuseOn();

// A multi handle for one exchange; with reuse on, one that may hold open
// connections from earlier exchanges. Give it back when the exchange ends.
CURLM *TakeMulti();
void GiveBackMulti(CURLM *multi);

struct SlistDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

inline void Append(Slist &list, const QByteArray &line)
{
    list.reset(curl_slist_append(list.release(), line.constData()));
}

} // namespace kestrel::curlstate
