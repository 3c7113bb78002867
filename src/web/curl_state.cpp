#include "web/curl_state.h"

#include "platform/stop_signals.h"
#include "web/url_source.h"

#include <QtGlobal>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace kestrel {

namespace curl_state {

namespace {

constexpr size_t kIdleMultis = 32;
constexpr long kConnectionsPerMulti = 8;

void ReleaseCurl();

curlstate::Shared &Curl()
{
    static curlstate::Shared *shared = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        std::atexit(ReleaseCurl);
        // Exchanges run with CURLOPT_NOSIGNAL (they are on many threads), so
        // a peer that closes a TLS connection must not end the program.
        platform::IgnoreBrokenPipe();
        auto *s = new curlstate::Shared;
        s->share = curl_share_init();
        curl_share_setopt(s->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(s->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(s->share, CURLSHOPT_USERDATA, s);
        curl_share_setopt(
            s->share, CURLSHOPT_LOCKFUNC, +[](CURL *, curl_lock_data data, curl_lock_access, void *user) {
                static_cast<curlstate::Shared *>(user)->locks[data].lock();
            });
        curl_share_setopt(
            s->share, CURLSHOPT_UNLOCKFUNC, +[](CURL *, curl_lock_data data, void *user) {
                static_cast<curlstate::Shared *>(user)->locks[data].unlock();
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

} // namespace curl_state

namespace curlstate {

CurlUse::CurlUse()
{
    Shared &s = curl_state::Curl();
    std::lock_guard lock(curl_state::g_poolMutex);
    if (!curl_state::g_released) {
        ++curl_state::g_running;
        shared = &s;
    }
}

CurlUse::~CurlUse()
{
    if (shared) {
        std::lock_guard lock(curl_state::g_poolMutex);
        --curl_state::g_running;
    }
}

} // namespace curlstate

namespace curl_state {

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
    curlstate::Shared &shared = Curl();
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

} // namespace curl_state

namespace curlstate {

bool ReuseOn() { return curl_state::g_reuse; }

CURLM *TakeMulti()
{
    if (curl_state::g_reuse) {
        std::lock_guard lock(curl_state::g_poolMutex);
        if (!curl_state::g_idleMultis.empty()) {
            CURLM *multi = curl_state::g_idleMultis.back();
            curl_state::g_idleMultis.pop_back();
            return multi;
        }
    }
    return curl_state::NewMulti();
}

void GiveBackMulti(CURLM *multi)
{
    if (curl_state::g_reuse) {
        std::lock_guard lock(curl_state::g_poolMutex);
        if (curl_state::g_idleMultis.size() < curl_state::kIdleMultis) {
            curl_state::g_idleMultis.push_back(multi);
            return;
        }
    }
    curl_multi_cleanup(multi);
}

} // namespace curlstate

void SetConnectionReuse(bool on)
{
    curl_state::g_reuse = on;
    if (!on)
        CloseIdleConnections();
}

void CloseIdleConnections()
{
    std::vector<CURLM *> idle;
    {
        std::lock_guard lock(curl_state::g_poolMutex);
        idle.swap(curl_state::g_idleMultis);
    }
    for (CURLM *multi : idle)
        curl_multi_cleanup(multi);
}

} // namespace kestrel
