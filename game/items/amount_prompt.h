#pragma once
// The game's small amount boxes: an optional label over a field of at most
// 15 characters over "Ok" (Enter) and an optional second button ("All" or
// "Maximum"), each ending the box with itself as the result.
#include <cstdint>
#include <string>

// How the box ended: its close box (or it could not run), "Ok" or the second button.
enum class HowManyEnd { closed, ok, second };
// Where the toolkit puts a modal box of its own accord.
constexpr int16_t kPlacedByToolkit = -1;

struct AmountBox {
    const char* title = "How many ?";
    const char* label = nullptr;   // none over the field when null
    const char* preset = nullptr;  // the field's text when the box opens
    const char* secondButton = "All";  // "Ok" alone when null
    int16_t x = kPlacedByToolkit, y = kPlacedByToolkit;
};

// Runs the box modally; *typed gets the field's text.
HowManyEnd askAmount(const AmountBox& box, std::string* typed);

// The number typed into a box: decimal, leading blanks and a sign allowed,
// the first other character ends it; 0 when there are no digits. Its size
// is held at 2^32 - 1, so each reader clamps it to its own range.
int64_t typedNumber(const std::string& text);
// The amount typed into a box, clamped to 32 bits signed.
int32_t typedAmount(const std::string& text);

// The sack coins' "How many ?" box at (x, y).
inline HowManyEnd askHowMany(const char* secondButton, int16_t x, int16_t y, std::string* typed) {
    AmountBox box;
    box.secondButton = secondButton;
    box.x = x;
    box.y = y;
    return askAmount(box, typed);
}
