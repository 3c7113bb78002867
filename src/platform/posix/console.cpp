#include "platform/console.h"

#include <unistd.h>

namespace kestrel::platform {

bool IsTerminal(std::FILE *stream) { return ::isatty(::fileno(stream)) != 0; }

} // namespace kestrel::platform
