// The console a program runs in.
#pragma once

#include <cstdio>

namespace kestrel::platform {

// True when `stream` goes to a terminal (not a file or a pipe).
bool IsTerminal(std::FILE *stream);

} // namespace kestrel::platform
