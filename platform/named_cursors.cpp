// The cursor and icon resources the programs load by name. Each is made
// once and lives as long as the process, as a loaded resource does.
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
    // The other cursors a macro waiting for its target shows.
    {kFirstNamedCursorId + 4, "ice", CursorLook::Crosshair},
    {kFirstNamedCursorId + 5, "blast", CursorLook::Crosshair},
    {kFirstNamedCursorId + 6, "door", CursorLook::Hand},
    {kFirstNamedCursorId + 7, "atkspell", CursorLook::Crosshair},
    {kFirstNamedCursorId + 8, "earth", CursorLook::Crosshair},
    {kFirstNamedCursorId + 9, "acid", CursorLook::Crosshair},
    {kFirstNamedCursorId + 10, "dark", CursorLook::Crosshair},
    {kFirstNamedCursorId + 11, "light", CursorLook::Crosshair},
    {kFirstNamedCursorId + 12, "lightng", CursorLook::Crosshair},
    {kFirstNamedCursorId + 13, "icebrth", CursorLook::Crosshair},
    {kFirstNamedCursorId + 14, "firebrth", CursorLook::Crosshair},
    {kFirstNamedCursorId + 15, "firestrm", CursorLook::Crosshair},
    {kFirstNamedCursorId + 16, "path", CursorLook::Target},
};

// The programs' one icon resource.
Cursor programIcon{kFirstNamedCursorId + 100, "halvren", CursorLook::Arrow};

bool givePicture(Cursor* cursor, int32_t largest, int32_t width, int32_t height, int32_t hotX, int32_t hotY,
                 const uint32_t* argb) {
    if (!cursor || !argb || width < 1 || height < 1 || width > largest || height > largest) return false;
    if (cursor->pictured.load(std::memory_order_acquire)) return false;
    cursor->picture.assign(argb, argb + size_t(width) * size_t(height));
    cursor->pictureWidth = width;
    cursor->pictureHeight = height;
    cursor->hotX = std::clamp(hotX, 0, width - 1);
    cursor->hotY = std::clamp(hotY, 0, height - 1);
    cursor->pictured.store(true, std::memory_order_release);
    return true;
}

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

bool SetCursorPicture(const char* name, int32_t width, int32_t height, int32_t hotX, int32_t hotY,
                      const uint32_t* argb) {
    return name && givePicture(LoadCursor(nullptr, name), 64, width, height, hotX, hotY, argb);
}

HICON LoadIcon(HINSTANCE, uintptr_t idOrName) {
    if (idOrName < kFirstNamedCursorId) return nullptr;
    return strcasecmp(reinterpret_cast<const char*>(idOrName), programIcon.name) == 0 ? &programIcon : nullptr;
}

bool SetIconPicture(const char* name, int32_t width, int32_t height, const uint32_t* argb) {
    if (!name || !givePicture(LoadIcon(nullptr, reinterpret_cast<uintptr_t>(name)), 256, width, height, 0, 0, argb))
        return false;
    // A window that has it as its class icon shows it from the next pump.
    backend().wakeUi();
    return true;
}

void resetCursorPictures() {
    auto forget = [](Cursor& c) {
        c.pictured.store(false, std::memory_order_release);
        c.picture.clear();
    };
    for (Cursor& cursor : namedCursors) forget(cursor);
    forget(programIcon);
}

namespace test {

const char* CursorName(HCURSOR cursor) { return cursor ? cursor->name : nullptr; }

bool CursorHasPicture(HCURSOR cursor) { return cursor && cursor->pictured.load(std::memory_order_acquire); }

}  // namespace test

}  // namespace platform
