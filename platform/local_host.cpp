#include "platform/local_host.h"

#include <unistd.h>

namespace platform {

bool LocalHostName(std::string* name) {
    if (!name) return false;
    char text[256] = {};
    // One byte short, so that a name cut at the end still has its NUL.
    if (gethostname(text, sizeof text - 1) != 0 || text[0] == '\0') return false;
    *name = text;
    return true;
}

}  // namespace platform
