#pragma once
// Host names to IPv4 addresses.
#include <cstdint>

namespace platform {

// The first IPv4 address of a host name (or of a dotted address), in network
// order as four bytes a.b.c.d packed a << 24 | b << 16 | c << 8 | d; false
// when the name is unknown.
bool ResolveHostName(const char* name, uint32_t* address);

}  // namespace platform
