// What the running process is.
#pragma once

namespace kestrel::platform {

// True when the process runs with the system administrator's rights (root).
bool RunsAsSuperUser();

} // namespace kestrel::platform
