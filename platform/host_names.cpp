// Name look-ups through the resolver.
#include "platform/host_names.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace platform {

bool ResolveHostName(const char* name, uint32_t* address) {
    if (!name || !*name || !address) return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) {
        if (found) freeaddrinfo(found);
        // A minimal system may have no hosts file; the loopback name still means this machine.
        if (std::strcmp(name, "localhost") != 0) return false;
        *address = INADDR_LOOPBACK;
        return true;
    }
    sockaddr_in ipv4{};
    std::memcpy(&ipv4, found->ai_addr, sizeof ipv4);
    freeaddrinfo(found);
    *address = ntohl(ipv4.sin_addr.s_addr);
    return true;
}

}  // namespace platform
