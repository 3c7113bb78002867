#include "platform/process.h"

#include <unistd.h>

namespace kestrel::platform {

bool RunsAsSuperUser() { return ::geteuid() == 0; }

} // namespace kestrel::platform
