#pragma once
// An archive described in a text file, one item a line:
//
//   # comment
//   TAG ID KIND PATH     an item: ID in decimal or 0x hex; KIND "raw" (the
//                        file's bytes) or "picture" (a PGM or PPM as a
//                        picture item); PATH relative to the manifest's folder
//   TAG                  a section, possibly without items
//
// Sections are stored in the order they first appear.
#include <cstdint>
#include <string>

#include "tools/data_maker/archive_writer.h"

namespace datamaker {

bool loadManifest(const std::string& manifestPath, ArchiveWriter* archive, std::string* error);

}  // namespace datamaker
