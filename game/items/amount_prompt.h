#pragma once
// The "How many ?" box of the sack's coins: a field of at most 15 characters
// over "Ok" (Enter) and a second button ("All" or "Maximum"), each ending
// the box with itself as the result.
#include <cstdint>
#include <string>

// How the box ended: its close box (or it could not run), "Ok" or the second button.
enum class HowManyEnd { closed, ok, second };
// Where the toolkit puts a modal box of its own accord.
constexpr int16_t kPlacedByToolkit = -1;

// Runs the box modally at (x, y); *typed gets the field's text.
HowManyEnd askHowMany(const char* secondButton, int16_t x, int16_t y, std::string* typed);
