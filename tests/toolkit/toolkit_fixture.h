#pragma once
// Every case starts from a toolkit that has never started and leaves nothing behind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/frame_buffer.h"
#include "frontend/graphics_bringup.h"
#include "graphics/palette.h"
#include "graphics/ports.h"
#include "tests/graphics/graphics_fixture.h"
#include "toolkit/gw_rect.h"
#include "toolkit/toolkit_state.h"
#include "tests/support/temp_names.h"

inline std::ostream& operator<<(std::ostream& os, const GwRect& r) {
    return os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override { resetToolkitState(); }
    void TearDown() override { resetToolkitState(); }
};

// A toolkit drawing on a display of the graphics library's own pixels, with
// a palette whose entries all differ: entry i is red i, green 7i, blue 255 - i.
class ToolkitDisplayTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        resetGraphicsBringup();
        resetToolkitState();
        std::memcpy(savedPalette_, g_PaletteColorTable, sizeof savedPalette_);
    }

    void TearDown() override {
        resetToolkitState();
        resetGraphicsBringup();
        std::memcpy(g_PaletteColorTable, savedPalette_, sizeof savedPalette_);
        resetPaletteIndex();
        GraphicsTest::TearDown();
    }

    // The display the toolkit starts on: the screen port is current and is the display port.
    void startToolkit(int32_t width, int32_t height, int32_t bitsPerPixel = 24) {
        startDisplay(width, height, bitsPerPixel);
        g_Toolkit.displayPort = g_Graphics.currentPort;
        usePalette();
    }

    static void usePalette() {
        std::vector<uint16_t> colours;
        for (int i = 0; i < 256; ++i) {
            const uint32_t c = colourOf(i);
            g_PaletteColorTable[i][0] = uint8_t(c);
            g_PaletteColorTable[i][1] = uint8_t(c >> 8);
            g_PaletteColorTable[i][2] = uint8_t(c >> 16);
            for (int shift : {16, 8, 0}) colours.push_back(uint16_t(((c >> shift) & 0xFF) << 8));
        }
        gwgxWritePalette(0, 0, 255, colours.data());
    }

    // 0x00RRGGBB of palette entry i of the test palette.
    static uint32_t colourOf(int i) {
        return uint32_t(i & 0xFF) << 16 | uint32_t((i * 7) & 0xFF) << 8 | uint32_t(255 - (i & 0xFF));
    }

    static uint32_t pixel(int32_t x, int32_t y) { return gwgxPortGetPixel(g_Graphics.screenPort, x, y); }

    static void fillScreen(uint32_t value) {
        const Bitmap& b = *g_Graphics.displayBitmap;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) gwgxPortSetPixel(g_Graphics.screenPort, x, y, value);
    }

    // The screen's pixels in the area, one string a row: the character the
    // legend gives a value, '.' for any other.
    static std::vector<std::string> picture(int32_t left, int32_t top, int32_t width, int32_t height,
                                            const std::map<uint32_t, char>& legend) {
        std::vector<std::string> rows;
        for (int32_t y = top; y < top + height; ++y) {
            std::string row;
            for (int32_t x = left; x < left + width; ++x) {
                const auto it = legend.find(pixel(x, y));
                row += it == legend.end() ? '.' : it->second;
            }
            rows.push_back(row);
        }
        return rows;
    }

private:
    uint8_t savedPalette_[256][4] = {};
};

// A folder of its own for each case, removed afterwards.
inline std::filesystem::path caseFolder(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path dir =
        processTempPath(prefix + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void writeFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Makes a folder the working folder for a while.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder) : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path previous;
};
