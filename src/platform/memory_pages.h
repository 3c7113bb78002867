// Giving memory pages back to the system early.
#pragma once

#include <cstddef>

namespace kestrel::platform {

// Tells the system the whole pages in [from, to) of a buffer will not be
// read again, so it may take them back now; the buffer stays valid. Gives
// the address up to which pages went (`from` when none did). Does nothing
// where the system has no such call.
const char *DropReadPages(const char *from, const char *to, std::size_t least);

} // namespace kestrel::platform
