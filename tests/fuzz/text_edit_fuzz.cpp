// Feeds arbitrary bytes to the scrolling text view one at a time, as the
// game feeds it the server's text, in fonts of every awkward kind: too flat,
// too tall, one row, characters missing, characters of no width.
//
// Input: a byte choosing the font, a byte whose low five bits choose how
// often the view is copied to the screen (every n characters; 0 only at the
// end) and whose top three bits how many times the text is fed (1 to 8, so
// that short inputs reach full lines), then the characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "graphics/ports.h"
#include "toolkit/gw_font.h"
#include "toolkit/text_edit.h"
#include "toolkit/toolkit_state.h"
#include "tools/data_maker/font_writer.h"

namespace {

namespace fs = std::filesystem;

struct FontKind {
    int32_t height;
    int32_t first;
    int32_t last;
    int32_t (*width)(int32_t code);
};

int32_t varied(int32_t code) { return (code * 7) % 11; }
int32_t one(int32_t) { return 1; }
int32_t none(int32_t) { return 0; }
int32_t wide(int32_t) { return 60; }

// Height 0 is written over a one-row font: the writer makes no flat fonts.
constexpr FontKind kFontKinds[] = {
    {13, 32, 126, varied}, {7, 'a', 'z', varied}, {0, 32, 126, one},   {61, 32, 126, one},
    {45, 32, 126, none},   {2, 32, 126, one},     {20, 32, 126, wide},
};

std::vector<uint8_t> fontBytes(const FontKind& kind) {
    const int32_t height = kind.height == 0 ? 1 : kind.height;
    datamaker::BitmapFont font =
        datamaker::BitmapFont::Blank(64, uint16_t(height), uint16_t(height), uint16_t(kind.first), uint16_t(kind.last));
    for (int32_t c = kind.first; c <= kind.last; ++c) {
        const int32_t w = kind.width(c);
        font.SetGlyph(c, uint8_t(w), std::vector<std::string>(size_t(height), std::string(size_t(w), '#')));
    }
    std::vector<uint8_t> bytes = datamaker::encodeFnt1(font);
    if (kind.height == 0 && bytes.size() > 9) bytes[8] = bytes[9] = 0;
    return bytes;
}

// The display and the fonts, made once: index 0 is the system font (which
// is missing here, so the built-in font draws), the others the kinds above.
std::vector<std::unique_ptr<GwFont>>& fonts() {
    static std::vector<std::unique_ptr<GwFont>> all = [] {
        gwgxInitDisplay(200, 320, 24, nullptr);
        gwgxInitGraphics();
        g_Toolkit.displayPort = g_Graphics.currentPort;
        std::vector<std::unique_ptr<GwFont>> made;
        made.push_back(nullptr);
        std::error_code ignored;
        const fs::path dir = fs::temp_directory_path(ignored) / "text_edit_fuzz_fonts";
        fs::create_directories(dir, ignored);
        int32_t index = 0;
        for (const FontKind& kind : kFontKinds) {
            const std::vector<uint8_t> bytes = fontBytes(kind);
            const fs::path path = dir / ("kind" + std::to_string(index++) + ".fnt");
            FILE* file = std::fopen(path.string().c_str(), "wb");
            if (!file) std::abort();
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
            made.push_back(std::make_unique<GwFont>(path.string().c_str()));
            if (!made.back()->Header()) std::abort();
        }
        fs::remove_all(dir, ignored);
        return made;
    }();
    return all;
}

void checkLine(const GwTextEdit& view) {
    const int32_t column = view.Column();
    if (column < 0 || column > GwTextEdit::kLineFull || view.CurrentLine()->text[column] != '\0') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    std::vector<std::unique_ptr<GwFont>>& all = fonts();
    GwFont* font = all[data[0] % all.size()].get();
    const size_t blitEvery = data[1] & 31;
    const int32_t repeats = 1 + (data[1] >> 5);

    auto view = std::make_unique<GwTextEdit>(0, 0, 0, font);
    if (view->LineCount() < 1 || view->LineHeight() < 1 || view->LineCount() * view->LineHeight() > 60) std::abort();
    size_t fed = 0;
    for (int32_t round = 0; round < repeats; ++round) {
        for (size_t i = 2; i < size; ++i) {
            if (view->PutChar(data[i]) != 128) std::abort();
            checkLine(*view);
            if (blitEvery && ++fed % blitEvery == 0) view->Blit();
        }
    }
    view->Draw(nullRect);
    view->Redraw();
    view->Draw(nullRect);
    if (g_Graphics.currentPort == view->OwnPort()) std::abort();
    return 0;
}
