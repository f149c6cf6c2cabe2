// The double-click time: how long a click waits to learn whether a second
// one follows. Both back ends answer the desktop's usual 500 ms; tests set
// their own.
#include <atomic>

#include "platform/internal.h"

namespace platform {
namespace {

constexpr UINT kDefaultDoubleClickTime = 500;

std::atomic<UINT> doubleClickTime{kDefaultDoubleClickTime};

}  // namespace

UINT GetDoubleClickTime() { return doubleClickTime; }

void resetDoubleClickTime() { doubleClickTime = kDefaultDoubleClickTime; }

namespace test {

void SetDoubleClickTime(UINT milliseconds) { doubleClickTime = milliseconds; }

}  // namespace test

}  // namespace platform
