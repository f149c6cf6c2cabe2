/*
 * Widens a byte range to whole pages, as mprotect requires, and changes their protection in one
 * call.
 */
#include "platform/memory_protect.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

bool MakeMemoryWriteable(void* address, size_t size) {
    if (!address || size == 0) return false;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return false;
    const uintptr_t page = uintptr_t(pageSize);
    const uintptr_t first = uintptr_t(address);
    // The last byte itself, not one past it, so a range ending at the top of memory does not count
    // as wrapping.
    const uintptr_t last = first + (size - 1);
    if (last < first) return false;
    // With 4096-byte pages, 0x20 bytes at 0x1FF0 end at 0x200F: start 0x1000, end 0x3000, two
    // pages.
    const uintptr_t start = first & ~(page - 1);
    const uintptr_t end = (last | (page - 1)) + 1;  // 0 when the range reaches the top of memory
    const size_t length = end != 0 ? size_t(end - start) : size_t(0 - start);
    return mprotect(reinterpret_cast<void*>(start), length, PROT_READ | PROT_WRITE | PROT_EXEC) == 0;
}

}  // namespace platform
