/*
 * Gives graphics tests a common base that resets the library around each case and puts the
 * kernel's screen globals back. A derived fixture calls the base SetUp first and then startDisplay
 * if it needs pixels. The comparison and stream operators let EXPECT_EQ compare rects and points
 * and print them when they differ.
 */
#pragma once
// A fixture that starts every case from a library that has never been started
// and leaves nothing behind.
#include <gtest/gtest.h>

#include "frontend/frame_buffer.h"
#include "frontend/kernel_globals.h"
#include "graphics/ports.h"

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGraphicsState();
        savedWidth_ = g_ScreenWidth;
        savedHeight_ = g_ScreenHeight;
        g_DirtyRect = DirtyRect{0, 0, 0, 0};
    }

    void TearDown() override {
        resetGraphicsState();
        g_ScreenWidth = savedWidth_;
        g_ScreenHeight = savedHeight_;
        g_DirtyRect = DirtyRect{0, 0, 0, 0};
    }

    // A display of the library's own pixels, started the way the kernel and
    // the toolkit start it.
    void startDisplay(int32_t width, int32_t height, int32_t bitsPerPixel = 24) {
        // The screen globals are set before the library starts. gwgxInitDisplay takes the height
        // first. A failed ASSERT returns only from this helper, not from the calling test.
        g_ScreenWidth = width;
        g_ScreenHeight = height;
        ASSERT_EQ(gwgxInitDisplay(height, width, bitsPerPixel, nullptr), 1);
        ASSERT_EQ(gwgxInitGraphics(), 0);
    }

    // Looks at left and right alone, so top and bottom play no part in the answer.
    static bool dirtyIsEmpty() { return g_DirtyRect.left == 0 && g_DirtyRect.right == 0; }

private:
    int32_t savedWidth_ = 0;
    int32_t savedHeight_ = 0;
};

// An off-screen bitmap that frees itself.
struct OwnedBitmap {
    Bitmap bitmap{};

    OwnedBitmap(uint16_t width, uint16_t height, uint16_t bitsPerPixel) {
        bitmap.width = width;
        bitmap.height = height;
        bitmap.bitsPerPixel = bitsPerPixel;
        // Size and depth must be filled in before this call. It is an EXPECT because googletest's
        // fatal checks cannot be used in a constructor.
        EXPECT_EQ(gwgxInitBitmap(0, &bitmap), 0);
    }
    ~OwnedBitmap() { gwgxCloseBitmap(&bitmap); }
    // A copy would close the same bitmap a second time in its destructor.
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;
};

inline bool operator==(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

inline bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }

inline std::ostream& operator<<(std::ostream& os, const Point& p) { return os << "(" << p.x << "," << p.y << ")"; }

inline bool operator==(const DirtyRect& a, const DirtyRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& os, const DirtyRect& r) {
    return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
