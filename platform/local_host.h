#pragma once
// This machine's own host name.
#include <string>

namespace platform {

// The host name of this machine; false when the system gives none.
bool LocalHostName(std::string* name);

}  // namespace platform
