#pragma once
// Changing the protection of the process's own memory.
#include <cstddef>

namespace platform {

// Makes every page that holds a byte of [address, address + size) readable,
// writable and executable. False for an empty or wrapping range, memory that
// is not mapped, or a system that refuses writable code (hardened kernels do).
bool MakeMemoryWriteable(void* address, size_t size);

}  // namespace platform
