/*
 * Builds SDL cursors on first use, keeps them in two caches, by look and by picture, and carries
 * pointer requests between threads in atomics. A request stores its value first and raises its
 * pending flag second; apply() clears the flag first and reads the value second. A request that
 * lands midway is thus taken at once or at the next apply(), and of several only the latest
 * counts.
 */
#include "platform/sdl_cursors.h"

namespace platform {
namespace {

// The help cursor, an arrow with a question mark: SDL has no system cursor
// for it. 'X' black, '.' white, blank transparent.
constexpr const char* kHelpCursorArt[16] = {
    "X               ", "XX      XXXXX   ", "X.X    X.....X  ", "X..X   X.XXX.X  ",
    "X...X  XXX X.X  ", "X....X    X..X  ", "X.....X  X..X   ", "X......X X.X    ",
    "X.......XX.X    ", "X....XXXXXXX    ", "X..X..X  X.X    ", "X.X X..X XXX    ",
    "XX  X..X        ", "X    X..X       ", "     X..X       ", "      XX        ",
};

SDL_Cursor* makeHelpCursor() {
    uint8_t data[32] = {}, mask[32] = {};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const char c = kHelpCursorArt[y][x];
            // The leftmost pixel is the highest bit, two bytes to a row: x = 10 is bit 0x20 of the
            // row's second byte.
            const uint8_t bit = uint8_t(0x80 >> (x % 8));
            // SDL shows data and mask both set as black, mask alone as white and neither as
            // transparent.
            if (c == 'X') data[y * 2 + x / 8] |= bit;
            if (c != ' ') mask[y * 2 + x / 8] |= bit;
        }
    return SDL_CreateCursor(data, mask, 16, 16, 0, 0);
}

// The target cursor, a ring with a cross through it, hot spot at its centre:
// black lines with a white edge so it shows on dark and light ground alike.
SDL_Cursor* makeTargetCursor() {
    constexpr int kCentre = 7;
    auto black = [](int x, int y) {
        const int dx = x - kCentre, dy = y - kCentre;
        const int squared = dx * dx + dy * dy;
        // Radii of about 4.5 to 5.5: an offset of (3, 4) gives 25 and is on the ring, (4, 4) gives
        // 32 and is off it.
        const bool ring = squared >= 20 && squared <= 30;
        const bool cross = (dx == 0 && (dy <= -4 || dy >= 4)) || (dy == 0 && (dx <= -4 || dx >= 4));
        return ring || cross || (dx == 0 && dy == 0);
    };
    uint8_t data[32] = {}, mask[32] = {};
    // Fifteen pixels a side put 7 in the exact middle; the sixteenth row and column stay
    // transparent.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) {
            const uint8_t bit = uint8_t(0x80 >> (x % 8));
            bool edge = false;
            // A pixel with a black one among itself and its neighbours enters the mask; where it
            // isn't black itself, that makes the white edge.
            for (int ny = y - 1; ny <= y + 1; ++ny)
                for (int nx = x - 1; nx <= x + 1; ++nx)
                    edge |= nx >= 0 && ny >= 0 && nx < 15 && ny < 15 && black(nx, ny);
            if (black(x, y)) data[y * 2 + x / 8] |= bit;
            if (edge) mask[y * 2 + x / 8] |= bit;
        }
    return SDL_CreateCursor(data, mask, 16, 16, kCentre, kCentre);
}

SDL_Cursor* makeCursor(CursorLook look) {
    switch (look) {
        case CursorLook::Arrow:
            return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        case CursorLook::Help:
            return makeHelpCursor();
        case CursorLook::Target:
            return makeTargetCursor();
        case CursorLook::Crosshair:
            return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
        case CursorLook::Hand:
            return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    }
    return nullptr;
}

}  // namespace

void SdlCursors::start() {
    if (SDL_Cursor* arrow = sdlCursor(CursorLook::Arrow)) SDL_SetCursor(arrow);
}

void SdlCursors::free() {
    // The freed pointers stay in both caches, so no cursor may be asked for after this.
    for (SDL_Cursor* cursor : cursors_)
        if (cursor) SDL_FreeCursor(cursor);
    for (auto& [named, cursor] : pictureCursors_)
        if (cursor) SDL_FreeCursor(cursor);
}

void SdlCursors::cursorChanged(HCURSOR cursor) {
    wantedCursor_ = cursor;
    cursorPending_ = true;
}

void SdlCursors::warpPointer(int32_t x, int32_t y) {
    // One atomic holds both halves, so x and y always come from the same request. The casts
    // through uint32_t keep a negative y from spilling its sign into x: (5, -1) is
    // 0x00000005FFFFFFFF.
    warpTo_ = (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
    warpPending_ = true;
}

void SdlCursors::cursorDisplayChanged(bool shown) {
    cursorShown_ = shown;
    cursorPending_ = true;
}

void SdlCursors::apply() {
    if (displayLost_) return;
    if (cursorPending_.exchange(false)) {
        const HCURSOR wanted = wantedCursor_;
        // With no cursor wanted, SDL keeps the one it has and the pointer is hidden below.
        if (SDL_Cursor* cursor = wanted ? sdlCursor(*wanted) : nullptr) SDL_SetCursor(cursor);
        SDL_ShowCursor(wanted && cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
    }
    if (warpPending_.exchange(false)) {
        const uint64_t to = warpTo_;
        SDL_WarpMouseGlobal(int32_t(uint32_t(to >> 32)), int32_t(uint32_t(to)));
    }
}

// A cursor with a picture of the program's own shows it; the others, or
// one whose picture SDL refuses, a look of the system's.
SDL_Cursor* SdlCursors::sdlCursor(const Cursor& wanted) {
    if (wanted.pictured.load(std::memory_order_acquire)) {
        // The null entry also records a refusal: the picture is tried once, and later calls go
        // straight to the look.
        auto [at, added] = pictureCursors_.try_emplace(&wanted, nullptr);
        if (added) at->second = makePictureCursor(wanted);
        if (at->second) return at->second;
    }
    return sdlCursor(wanted.look);
}

SDL_Cursor* SdlCursors::makePictureCursor(const Cursor& c) {
    // The surface borrows the cursor's pixels, four bytes each, and is needed only until SDL has
    // made its cursor from them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(c.picture.data()), c.pictureWidth, c.pictureHeight, 32,
                                           c.pictureWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, c.hotX, c.hotY);
    SDL_FreeSurface(surface);
    return cursor;
}

SDL_Cursor* SdlCursors::sdlCursor(CursorLook look) {
    // A reference into the cache, so the new cursor is stored as it is made; a failure leaves null
    // and is tried again next time.
    SDL_Cursor*& cursor = cursors_[int(look)];
    if (!cursor) cursor = makeCursor(look);
    return cursor;
}

}  // namespace platform
