// The cursor resources the programs load by name. Each is made once and
// lives as long as the process, as a loaded resource does.
#include <strings.h>

#include "platform/internal.h"

namespace platform {
namespace {

// Above every integer resource number, so no integer LoadCursor can name one.
constexpr uintptr_t kFirstNamedCursorId = 0x10000;

Cursor namedCursors[] = {
    {kFirstNamedCursorId + 0, "target", CursorLook::Target},
    {kFirstNamedCursorId + 1, "touch", CursorLook::Hand},
    {kFirstNamedCursorId + 2, "spell", CursorLook::Crosshair},
    {kFirstNamedCursorId + 3, "fire", CursorLook::Crosshair},
};

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
    // A "name" below 0x10000 is a resource number in disguise.
    if (reinterpret_cast<uintptr_t>(name) < kFirstNamedCursorId)
        return LoadCursor(instance, reinterpret_cast<uintptr_t>(name));
    // Resource names match whatever their case.
    for (Cursor& cursor : namedCursors)
        if (strcasecmp(cursor.name, name) == 0) return &cursor;
    return nullptr;
}

namespace test {

const char* CursorName(HCURSOR cursor) { return cursor ? cursor->name : nullptr; }

}  // namespace test

}  // namespace platform
