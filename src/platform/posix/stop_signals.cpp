#include "platform/stop_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace kestrel::platform {

namespace {

// The handler may only do what is safe in a signal handler: a lock-free
// atomic and a write() to a pipe, which the watcher thread reads.
std::atomic<int> g_received{0};
int g_pipe[2] = {-1, -1};

constexpr char kStopByte = 1;
constexpr char kQuitByte = 0;

static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int signal)
{
    int none = 0;
    if (!g_received.compare_exchange_strong(none, signal)) {
        // Asked again: the user will not wait for the clean-up.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    const int saved = errno;
    const ssize_t written = ::write(g_pipe[1], &kStopByte, 1);
    (void)written; // a full pipe already holds a stop
    errno = saved;
}

void Install(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM})
        ::sigaction(signal, &action, nullptr);
}

} // namespace

void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

StopRequests::StopRequests(std::function<void()> onStop) : onStop_(std::move(onStop))
{
    if (::pipe2(g_pipe, O_CLOEXEC) != 0)
        return; // no clean stop: the signals keep ending the process outright
    watcher_ = std::thread([this] {
        for (;;) {
            char byte = kQuitByte;
            const ssize_t n = ::read(g_pipe[0], &byte, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || byte == kQuitByte)
                return;
            onStop_();
        }
    });
    Install(OnStopSignal);
}

StopRequests::~StopRequests()
{
    if (!watcher_.joinable())
        return;
    Install(SIG_DFL);
    const ssize_t written = ::write(g_pipe[1], &kQuitByte, 1);
    (void)written;
    watcher_.join();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

bool StopRequests::IsInterrupt(int signal) { return signal == SIGINT; }

int StopRequests::Received() { return g_received.load(); }

} // namespace kestrel::platform
