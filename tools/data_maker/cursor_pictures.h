#pragma once
// The program's named cursors, drawn by the maker into the 24-bit archive's
// "CURS" section in the order the game names them.
namespace datamaker {

class ArchiveWriter;

constexpr int kCursorSide = 32;

void addCursorPictures(ArchiveWriter& pictures24);

}  // namespace datamaker
