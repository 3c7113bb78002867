// Ctrl-C (SIGINT) and SIGTERM end a console run the way the window's stop
// button ends a download: the transfers stop, their unfinished files are
// removed, and the run ends with a status that says it was stopped. A
// second signal ends the process at once.
#pragma once

#include "platform/stop_signals.h"

namespace kestrel {

using StopSignals = platform::StopRequests;

} // namespace kestrel
