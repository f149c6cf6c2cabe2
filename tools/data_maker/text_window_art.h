#pragma once
// The game's text window pictures that the data maker draws, in palette
// indices of the demo palette: the arrow strips above and below the text and
// the page under it. The window is 226 x 150 pixels; the strips lie at its
// top and at row 132, the page from row 17 down.
#include <cstdint>
#include <vector>

namespace datamaker {

constexpr int32_t kTextStripWidth = 226;
constexpr int32_t kTextStripHeight = 17;
constexpr int32_t kTextPageWidth = 226;
// Every row below the upper strip: the lower strip covers the page's rows
// 115 to 131, and its last row closes the window's foot.
constexpr int32_t kTextPageHeight = 133;

// The window's "DOBS" pictures. Each strip series runs from much text hidden
// beyond the arrow to little, then nothing; odd numbers are phase 0, the
// following even ones phase 1 (the window flips the phase on new text and on
// every scroll step, so the strip flickers a little as text moves).
constexpr uint16_t kUpStripFirst = 2301;    // 2301 to 2306: hidden above, much to little
constexpr uint16_t kUpStripEmpty = 2307;    // and 2308: nothing hidden above
constexpr uint16_t kDownStripFirst = 2309;  // 2309 to 2314: hidden below, much to little
constexpr uint16_t kDownStripEmpty = 2315;  // and 2316: nothing hidden below
constexpr uint16_t kTextPage = 2317;

// How much text an arrow has beyond it: the strips show three, two or one
// arrowheads, or a hollow one for none.
enum class Hidden { Much, Some, Little, Nothing };

// A strip's picture, kTextStripWidth x kTextStripHeight, row by row.
std::vector<uint8_t> textWindowStrip(bool up, Hidden hidden, int32_t phase);
// The page, kTextPageWidth x kTextPageHeight: the light text colour behind
// the text and a dark frame at the sides and foot.
std::vector<uint8_t> textWindowPage();

}  // namespace datamaker
