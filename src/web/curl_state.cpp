#include "web/curl_state.h"

#include "platform/stop_signals.h"
#include "web/url_source.h"

#include <QtGlobal>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace kestrel {

namespace curlstate {

namespace {

constexpr size_t kIdleMultis = 32;
constexpr long kConnectionsPerMulti = 8;

void ReleaseCurl();

Shared &Curl()
{
    static Shared *shared = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        std::atexit(ReleaseCurl);
        // Exchanges run with CURLOPT_NOSIGNAL (they are on many threads), so
        // a peer that closes a TLS connection must not end the program.
        platform::IgnoreBrokenPipe();
        auto *s = new Shared;
        s->share = curl_share_init();
        curl_share_setopt(s->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(s->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(s->share, CURLSHOPT_USERDATA, s);
        curl_share_setopt(s->share, CURLSHOPT_LOCKFUNC,
                          +[](CURL *, curl_lock_data data, curl_lock_access, void *user) {
                              static_cast<Shared *>(user)->locks[data].lock();
                          });
        curl_share_setopt(s->share, CURLSHOPT_UNLOCKFUNC, +[](CURL *, curl_lock_data data, void *user) {
            static_cast<Shared *>(user)->locks[data].unlock();
        });
        return s;
    }();
    return *shared;
}

std::atomic<bool> g_reuse{true};
std::mutex g_poolMutex;
std::vector<CURLM *> g_idleMultis;
int g_running = 0;       // exchanges under way
bool g_released = false; // ReleaseCurl has run: no exchange starts any more

} // namespace

CurlUse::CurlUse()
{
    Shared &s = Curl();
    std::lock_guard lock(g_poolMutex);
    if (!g_released) {
        ++g_running;
        shared = &s;
    }
}

CurlUse::~CurlUse()
{
    if (shared) {
        std::lock_guard lock(g_poolMutex);
        --g_running;
    }
}

namespace {

// At exit: closes the pooled connections and frees the share, so that the
// process ends with nothing of curl's left. When an exchange still runs on
// another thread, everything stays as it is and the system takes it back.
void ReleaseCurl()
{
    std::vector<CURLM *> idle;
    {
        std::lock_guard lock(g_poolMutex);
        if (g_released || g_running > 0)
            return;
        g_released = true;
        idle.swap(g_idleMultis);
    }
    for (CURLM *multi : idle)
        curl_multi_cleanup(multi);
    Shared &shared = Curl();
    curl_share_cleanup(shared.share);
    shared.share = nullptr;
    curl_global_cleanup();
}

CURLM *NewMulti()
{
    CURLM *multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, kConnectionsPerMulti);
    return multi;
}

} // namespace

bool ReuseOn() { return g_reuse; }

CURLM *TakeMulti()
{
    if (g_reuse) {
        std::lock_guard lock(g_poolMutex);
        if (!g_idleMultis.empty()) {
            CURLM *multi = g_idleMultis.back();
            g_idleMultis.pop_back();
            return multi;
        }
    }
    return NewMulti();
}

void GiveBackMulti(CURLM *multi)
{
    if (g_reuse) {
        std::lock_guard lock(g_poolMutex);
        if (g_idleMultis.size() < kIdleMultis) {
            g_idleMultis.push_back(multi);
            return;
        }
    }
    curl_multi_cleanup(multi);
}

} // namespace curlstate

using namespace curlstate;

void SetConnectionReuse(bool on)
{
    g_reuse = on;
    if (!on)
        CloseIdleConnections();
}

void CloseIdleConnections()
{
    std::vector<CURLM *> idle;
    {
        std::lock_guard lock(g_poolMutex);
        idle.swap(g_idleMultis);
    }
    for (CURLM *multi : idle)
        curl_multi_cleanup(multi);
}

} // namespace kestrel
