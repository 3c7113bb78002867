#include "platform/memory_pages.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace kestrel::platform {

const char *DropReadPages(const char *from, const char *to, std::size_t least)
{
#ifdef __linux__
    static const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (std::uintptr_t(from) + page - 1) & ~(page - 1);
    const std::uintptr_t end = std::uintptr_t(to) & ~(page - 1);
    if (end >= start + least) {
        ::madvise(reinterpret_cast<void *>(start), end - start, MADV_DONTNEED);
        return reinterpret_cast<const char *>(end);
    }
#else
    (void)to;
    (void)least;
#endif
    return from;
}

} // namespace kestrel::platform
