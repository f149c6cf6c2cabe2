#pragma once
// Our own 5 x 7 block capitals for lettering the stand-in pictures: each
// letter is 5 x 7 cells of scale x scale pixels, a cell between letters.
#include <cstdint>
#include <functional>
#include <string>

namespace datamaker {

constexpr int32_t kBlockLetterWidth = 5;
constexpr int32_t kBlockLetterHeight = 7;

// The width of the text in pixels; characters without a letter take a place.
int32_t blockTextWidth(const std::string& text, int32_t scale);
// Calls ink(x, y) with the top left of every inked cell of the text, the
// text's top left at (left, top).
void forEachBlockCell(const std::string& text, int32_t left, int32_t top, int32_t scale,
                      const std::function<void(int32_t x, int32_t y)>& ink);

}  // namespace datamaker
