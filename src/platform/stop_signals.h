// The system's requests to stop (Ctrl-C, a polite kill) and its signal for
// writing to a closed connection.
#pragma once

#include <functional>
#include <thread>

namespace kestrel::platform {

// Writing to a connection the peer closed must fail with an error, not end
// the program. Safe to call any number of times.
void IgnoreBrokenPipe();

// While it lives, the first stop request (SIGINT, SIGTERM) runs `onStop`
// on a thread of its own (never inside the handler); a second one ends the
// process at once.
class StopRequests {
public:
    explicit StopRequests(std::function<void()> onStop);
    ~StopRequests(); // puts the default handling back
    StopRequests(const StopRequests &) = delete;
    StopRequests &operator=(const StopRequests &) = delete;

    // The signal that asked for the stop; 0 while none came.
    static int Received();
    // True for the signal of Ctrl-C (SIGINT), false for a kill (SIGTERM).
    static bool IsInterrupt(int signal);

private:
    std::function<void()> onStop_;
    std::thread watcher_;
};

} // namespace kestrel::platform
