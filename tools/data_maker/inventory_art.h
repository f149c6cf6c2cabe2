#pragma once
// The demo set's character figures for the inventory window, and its close
// button: a man (30001) and a woman (30002), 357 x 440 in "DOBS" of the
// 24-bit archive and smaller in "DOBS" of the game archive, and the close
// button's two pictures in "SKLS" of the game archive.
#include <cstdint>

namespace datamaker {

class ArchiveWriter;

constexpr uint16_t kFigureMale = 30001;
constexpr uint16_t kFigureFemale = 30002;
constexpr int32_t kFigureWidth24 = 357;
constexpr int32_t kFigureHeight24 = 440;
constexpr int32_t kFigureWidth8 = 228;
constexpr int32_t kFigureHeight8 = 340;
// Normal, and pressed one number on.
constexpr uint16_t kInventoryCloseButton = 3001;
constexpr int32_t kCloseButtonSide = 14;

void addInventoryArt(ArchiveWriter& pictures8, ArchiveWriter& pictures24);

}  // namespace datamaker
