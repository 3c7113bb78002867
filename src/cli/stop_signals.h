// Ctrl-C (SIGINT) and SIGTERM end a console run the way the window's stop
// button ends a download: the transfers stop, their unfinished files are
// removed, and the run ends with a status that says it was stopped. A
// second signal ends the process at once.
#pragma once

#include <functional>
#include <thread>

namespace kestrel {

class StopSignals {
public:
    // Installs the handlers. At the first signal `onStop` runs on a thread
    // of this object's own (never inside the handler).
    explicit StopSignals(std::function<void()> onStop);
    // Puts the default handlers back and ends the thread.
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // The signal that asked for the stop; 0 while none came.
    static int Received();

private:
    std::function<void()> onStop_;
    std::thread watcher_;
};

} // namespace kestrel
