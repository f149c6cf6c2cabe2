#include "tools/data_maker/creator_art.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/block_letters.h"
#include "tools/data_maker/game_archives.h"
#include "tools/data_maker/demo_art.h"
#include "tools/data_maker/main_window_art.h"
#include "tools/data_maker/picture_drawing.h"

namespace datamaker {

namespace {

constexpr const char* kSection = "RRLR";
constexpr const char* kEmblemSection = "HV48";

// A picture being drawn: palette indices, row by row.
class Canvas {
public:
    Canvas(int32_t width, int32_t height, uint8_t fill)
        : width(width), height(height), pixels(size_t(width) * size_t(height), fill) {}

    void Set(int32_t x, int32_t y, uint8_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
    }
    uint8_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }

    // A bevel of `depth` pixels; sunk swaps the lit and shaded edges.
    void Bevel(int32_t depth, bool sunk) {
        const uint8_t lit = sunk ? kDemoShadow : kDemoLight;
        const uint8_t shaded = sunk ? kDemoLight : kDemoShadow;
        for (int32_t d = 0; d < depth; ++d) {
            for (int32_t x = d; x < width - d; ++x) {
                Set(x, d, lit);
                Set(x, height - 1 - d, shaded);
            }
            for (int32_t y = d; y < height - d; ++y) {
                Set(d, y, lit);
                Set(width - 1 - d, y, shaded);
            }
        }
    }

    // The text centred on (cx, cy) in letters of scale x scale pixels.
    void Letter(const std::string& text, int32_t cx, int32_t cy, int32_t scale, uint8_t colour) {
        const int32_t left = cx - blockTextWidth(text, scale) / 2;
        const int32_t top = cy - kBlockLetterHeight * scale / 2;
        forEachBlockCell(text, left, top, scale, [&](int32_t x, int32_t y) {
            for (int32_t dy = 0; dy < scale; ++dy)
                for (int32_t dx = 0; dx < scale; ++dx) Set(x + dx, y + dy, colour);
        });
    }

    std::vector<uint8_t> Item() const {
        return pixelItem8(width, height, [this](int32_t x, int32_t y) { return At(x, y); });
    }

    const int32_t width, height;

private:
    std::vector<uint8_t> pixels;
};

// The largest scale (at most `most`) at which the text fits the width.
int32_t fittingScale(const std::string& text, int32_t width, int32_t most) {
    int32_t scale = most;
    while (scale > 1 && blockTextWidth(text, scale) > width - 6) --scale;
    return scale;
}

// A raised parchment plate, under the name and the rolled values.
std::vector<uint8_t> plate(int32_t width, int32_t height) {
    Canvas canvas(width, height, kDemoFace);
    for (int32_t y = 2; y < height - 2; ++y)
        for (int32_t x = 2; x < width - 2; ++x)
            canvas.Set(x, y, ramp(kDemoParchment, 0.55 + 0.3 * noise(x / double(width), y / double(height), 6, 11)));
    canvas.Bevel(2, false);
    return canvas.Item();
}

// Words cut into the boards' marble where they stand, lit from the upper
// left: captions read as inscriptions, not as buttons, since only the
// figures choose. The boards show the main board's marble from their corner.
class Inscriptions {
public:
    Inscriptions() : marble(mainBoardBackground()) {}

    std::vector<uint8_t> Cut(int32_t left, int32_t top, int32_t width, int32_t height, const std::string& text,
                             int32_t most = 2) const {
        const int32_t scale = fittingScale(text, width, most);
        const int32_t textLeft = (width - blockTextWidth(text, scale)) / 2;
        const int32_t textTop = (height - kBlockLetterHeight * scale) / 2;
        std::vector<bool> cut(size_t(width) * size_t(height));
        forEachBlockCell(text, textLeft, textTop, scale, [&](int32_t x, int32_t y) {
            for (int32_t dy = 0; dy < scale; ++dy)
                for (int32_t dx = 0; dx < scale; ++dx)
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < width && y + dy < height)
                        cut[size_t(y + dy) * size_t(width) + size_t(x + dx)] = true;
        });
        const auto isCut = [&](int32_t x, int32_t y) {
            return x >= 0 && y >= 0 && x < width && y < height && cut[size_t(y) * size_t(width) + size_t(x)];
        };
        Canvas canvas(width, height, kDemoBlack);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const bool in = isCut(x, y), upLeftCut = isCut(x - 1, y - 1);
                if (in) {
                    // The upper left wall of a cut lies in its shadow.
                    canvas.Set(x, y, demoShade(kDemoGreyStone, upLeftCut ? 3 : 1));
                } else if (upLeftCut) {
                    canvas.Set(x, y, demoShade(kDemoGreyStone, 14));
                } else {
                    canvas.Set(x, y, marbleAt(left + x, top + y));
                }
            }
        return canvas.Item();
    }

private:
    uint8_t marbleAt(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= kMainBoardWidth || y >= kMainBoardHeight)
            return demoShade(kDemoGreyStone, int32_t(std::lround(kMainBoardBrightestShade)));
        return marble[size_t(y) * size_t(kMainBoardWidth) + size_t(x)];
    }

    std::vector<uint8_t> marble;
};

// A standing figure on a shaded ground, tinted by `hue` (a palette ramp),
// with a word under it; female figures are drawn with a wider skirt.
std::vector<uint8_t> figure(int32_t width, int32_t height, uint8_t hue, bool female, const std::string& word) {
    Canvas canvas(width, height, kDemoBlack);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            canvas.Set(x, y, ramp(kDemoGreyStone, 0.2 + 0.5 * double(y) / height));
    const double w = width, h = height - 20;
    for (int32_t y = 0; y < int32_t(h); ++y)
        for (int32_t x = 0; x < width; ++x) {
            const double u = x / w, v = y / h;
            const bool head = inEllipse(u, v, 0.5, 0.16, 0.12, 0.08);
            const double spread = female ? 0.12 + 0.25 * (v - 0.26) : 0.16;
            const bool body = v > 0.25 && v < 0.92 && u > 0.5 - spread && u < 0.5 + spread;
            if (head) canvas.Set(x, y, ramp(kDemoSandstone, 0.3 + 0.6 * lit(u, v, 0.5, 0.16, 0.12)));
            if (body) canvas.Set(x, y, ramp(hue, 0.3 + 0.5 * (1.0 - v)));
        }
    canvas.Bevel(2, false);
    canvas.Letter(word, width / 2, height - 11, fittingScale(word, width, 2), kDemoWhite);
    return canvas.Item();
}

// A picture button: a bevelled face with its word; pressed, the bevel is
// sunk and the word moves a pixel down and right.
std::vector<uint8_t> button(int32_t width, int32_t height, const std::string& word, bool pressed) {
    Canvas canvas(width, height, pressed ? kDemoExtra : kDemoFace);
    canvas.Bevel(2, pressed);
    const int32_t shift = pressed ? 1 : 0;
    canvas.Letter(word, width / 2 + shift, height / 2 + shift, fittingScale(word, width, 2), kDemoBlack);
    return canvas.Item();
}

// A class emblem: a shield in the class's ramp with its number of studs.
std::vector<uint8_t> emblem(uint8_t hue, int32_t studs, bool female) {
    const int32_t side = kCreatorEmblemSide;
    Canvas canvas(side, side, kDemoKey);
    for (int32_t y = 2; y < side - 2; ++y)
        for (int32_t x = 2; x < side - 2; ++x) {
            const double u = x / double(side), v = y / double(side);
            const double half = v < 0.6 ? 0.42 : 0.42 * (1.0 - (v - 0.6) / 0.4);
            if (u > 0.5 - half && u < 0.5 + half) canvas.Set(x, y, ramp(hue, 0.35 + 0.5 * lit(u, v, 0.5, 0.45, 0.5)));
        }
    for (int32_t s = 0; s < studs; ++s) {
        const int32_t cx = 12 + (s % 3) * 12, cy = 14 + (s / 3) * 12;
        for (int32_t dy = -2; dy <= 2; ++dy)
            for (int32_t dx = -2; dx <= 2; ++dx) canvas.Set(cx + dx, cy + dy, female ? kDemoWhite : kDemoBlack);
    }
    return canvas.Item();
}

// Our six classes, by column.
constexpr std::array<const char*, 6> kClassWords = {"STONE", "RIVER", "FLAME", "WIND", "THORN", "STAR"};
constexpr std::array<uint8_t, 6> kClassHues = {kDemoGreyStone, kDemoParchment, kDemoUmber,
                                               kDemoSandstone, kDemoUmber,     kDemoParchment};
// The class code of each column, which numbers the emblems.
constexpr std::array<int32_t, 6> kColumnCodes = {1, 3, 6, 5, 4, 2};

constexpr std::array<const char*, 10> kRowWords = {"MIGHT", "GRACE", "WITS", "HEART", "WILL",
                                                   "VIGOR", "LUCK",  "AGE",  "COIN",  "RANK"};

}  // namespace

bool addCreatorArt(ArchiveWriter& pictures8) {
    // Both sections must fit the index before anything goes in.
    if (!pictures8.AddSection(kSection) || !pictures8.AddSection(kEmblemSection)) return false;
    auto add = [&](uint16_t id, std::vector<uint8_t> item) { pictures8.AddItem(kSection, id, std::move(item)); };
    const int32_t column = kCreatorColumnWidth;
    const Inscriptions inscriptions;

    // The sex window; the captions at the places the window puts them.
    add(9000, figure(column, 260, kDemoParchment, true, "FEMALE"));
    add(9001, figure(column, 260, kDemoGreyStone, false, "MALE"));
    add(10007, inscriptions.Cut(216, 4, column, 36, "FEMALE"));
    add(10008, inscriptions.Cut(320, 4, column, 36, "MALE"));
    add(4000, inscriptions.Cut(165, 315, 310, 76, "CHOOSE", 3));

    // The class window: figures, captions, the emblems' frame and its two lines.
    for (int32_t k = 1; k <= 6; ++k) {
        const std::string word = kClassWords[size_t(k - 1)];
        const uint8_t hue = kClassHues[size_t(k - 1)];
        add(uint16_t(1000 + k), figure(column, 150, hue, false, word));
        add(uint16_t(1006 + k), figure(column, 150, hue, true, word));
        add(uint16_t(10000 + k), inscriptions.Cut(8 + 104 * (k - 1), 4, column, 36, word));
        const int32_t code = kColumnCodes[size_t(k - 1)];
        pictures8.AddItem(kEmblemSection, uint16_t(19628 + code), emblem(hue, code, true));
        pictures8.AddItem(kEmblemSection, uint16_t(19638 + code), emblem(hue, code, false));
        // The confirmation window's portraits.
        add(uint16_t(2000 + k), figure(220, 320, hue, true, word));
        add(uint16_t(3000 + k), figure(220, 320, hue, false, word));
    }
    {
        Canvas frame(kCreatorEmblemSide + 6, kCreatorEmblemSide + 6, kDemoFace);
        frame.Bevel(3, true);
        add(5000, frame.Item());
    }
    add(6000, inscriptions.Cut(80, 308, 480, 24, "CHOOSE A CLASS"));
    add(4001, inscriptions.Cut(165, 335, 310, 60, "CLASS", 3));

    // The confirmation window.
    add(7000, plate(310, 40));
    for (int32_t r = 1; r <= 10; ++r)
        add(uint16_t(8000 + r),
            inscriptions.Cut(357, 19 + 36 * (r - 1), 130, kCreatorFieldHeight, kRowWords[size_t(r - 1)]));
    add(8020, plate(kCreatorFieldWidth, kCreatorFieldHeight));
    {
        Canvas wide(kCreatorFieldWidth, kCreatorFieldHeight, kDemoExtra);
        wide.Bevel(2, true);
        add(8021, wide.Item());
    }

    // Buttons, each with its pressed form at the next number.
    struct Button {
        uint16_t id;
        const char* word;
        int32_t width;
    };
    constexpr Button kButtons[] = {{20001, "ACCEPT", kCreatorButtonWidth},
                                   {20003, "QUIT", kCreatorButtonWidth},
                                   {20005, "REROLL", kCreatorButtonWidth},
                                   {20007, "HELP", kCreatorButtonWidth},
                                   {20009, "?", kCreatorButtonHeight}};
    for (const Button& b : kButtons) {
        add(b.id, button(b.width, kCreatorButtonHeight, b.word, false));
        add(uint16_t(b.id + 1), button(b.width, kCreatorButtonHeight, b.word, true));
    }
    return true;
}

bool writeCreatorArchive(const std::string& folder, std::string* error) {
    ArchiveWriter archive;
    if (!addCreatorArt(archive)) {
        if (error) *error = "the creator's sections do not fit the archive";
        return false;
    }
    return archive.Write((std::filesystem::path(folder) / kGameArchive8).string(), error);
}

}  // namespace datamaker
