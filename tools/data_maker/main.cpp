// The data maker: writes the resource archives, fonts and pictures the
// programs read, from our own sources.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/creator_art.h"
#include "tools/data_maker/demo_data.h"
#include "tools/data_maker/font_writer.h"
#include "tools/data_maker/manifest.h"
#include "tools/data_maker/pcf_reader.h"
#include "tools/data_maker/pcx_writer.h"
#include "tools/data_maker/pictures.h"

using namespace datamaker;

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  data_maker archive BASE MANIFEST [--order N]\n"
    "      writes BASE.dat and BASE.ndx from the items MANIFEST lists\n"
    "  data_maker font INPUT.pcf[.gz] OUTPUT.fnt [--first CODE] [--last CODE]\n"
    "      converts a PCF bitmap font to FNT1 (codes 32 to 126 unless given)\n"
    "  data_maker pcx INPUT.ppm|INPUT.pgm OUTPUT.pcx [--depth 8|24]\n"
    "      a PPM becomes a 24-bit picture, or with --depth 8 an 8-bit one whose\n"
    "      palette holds its colours; a PGM becomes an 8-bit picture of its\n"
    "      values as indices into a grey palette\n"
    "  data_maker demo FOLDER [--fonts DIR]\n"
    "      writes the demo data set into FOLDER: the \"system\" archive,\n"
    "      tile.pcx, nmarble2.pcx, halvren.pcx and the fonts system72.fnt,\n"
    "      6x10.fnt and chicago.fnt, halvren.prm unless there is one, and in\n"
    "      FOLDER/data the game's archives halvren and halv24 and its fonts\n"
    "      small.fnt, medium.fnt and large.fnt; the fonts are made from the\n"
    "      misc-fixed fonts in DIR (default /usr/share/fonts/X11/misc)\n"
    "  data_maker creator FOLDER [--fonts DIR]\n"
    "      the demo data set with the character creator's own data/halvren:\n"
    "      its windows' pictures, buttons and class emblems\n";

// Exit code 2 stands for a wrong command line and 1, from failure, for work that could not be
// done, so a calling script can tell them apart.
int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int failure(const std::string& text) {
    std::fprintf(stderr, "data_maker: %s\n", text.c_str());
    return 1;
}

// The value after an option, as a number; false when it is missing or bad.
bool option(int argc, char** argv, int first, const char* name, long* value) {
    // An option that is not given counts as success and leaves *value alone, so the caller must
    // set the default beforehand. If the option is repeated, the first one counts.
    for (int i = first; i < argc; ++i) {
        if (std::strcmp(argv[i], name) != 0) continue;
        if (i + 1 >= argc) return false;
        // Base 0 lets strtol read hexadecimal and octal too: 32, 0x20 and 040 mean the same code.
        // Characters left over after the number, as in 12a, make the option bad.
        char* end = nullptr;
        *value = std::strtol(argv[i + 1], &end, 0);
        return *end == '\0';
    }
    return true;
}

bool knownOptions(int argc, char** argv, int first, std::initializer_list<const char*> names) {
    // Steps over name and value in pairs, so a value is not mistaken for an option's name. A last
    // option without its value passes here and is refused by option().
    for (int i = first; i < argc; i += 2) {
        bool known = false;
        for (const char* name : names) known = known || std::strcmp(argv[i], name) == 0;
        if (!known) return false;
    }
    return true;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open or a failed write leaves the stream in a failed state, so this one test covers
    // both.
    return bool(out);
}

int makeArchive(int argc, char** argv) {
    long order = kArchiveDefaultOrder;
    // The order of the tests matters: argc first, so that argv[2] and argv[3] exist, then the
    // names, then the values.
    if (argc < 4 || !knownOptions(argc, argv, 4, {"--order"}) || !option(argc, argv, 4, "--order", &order)) {
        return usage();
    }
    // Checked while still a long, because narrowing to int32_t first could turn a huge number into
    // one that looks valid.
    if (order < kArchiveMinOrder || order > kArchiveMaxOrder) return failure("the order must be from 2 to 1024");
    ArchiveWriter archive{int32_t(order)};
    std::string error;
    // The manifest must fill the archive before it is written. When loading fails, Write is not
    // called, and error holds the text of the step that failed.
    if (!loadManifest(argv[3], &archive, &error) || !archive.Write(argv[2], &error)) return failure(error);
    return 0;
}

int makeFont(int argc, char** argv) {
    long first = 32, last = 126;
    if (argc < 4 || !knownOptions(argc, argv, 4, {"--first", "--last"}) || !option(argc, argv, 4, "--first", &first) ||
        !option(argc, argv, 4, "--last", &last)) {
        return usage();
    }
    // Together the three tests give 0 <= first <= last <= 255; a single code, with first equal to
    // last, is allowed.
    if (first < 0 || last > 255 || last < first) return failure("codes must lie from 0 to 255");
    BitmapFont font;
    std::string error;
    if (!readPcfFont(argv[2], int32_t(first), int32_t(last), &font, &error)) return failure(error);
    const std::vector<uint8_t> bytes = encodeFnt1(font);
    // An empty result is how encodeFnt1 reports a font it can't encode, so the output file is not
    // touched in that case.
    if (bytes.empty()) return failure("the font can't be written as FNT1");
    return writeBytes(argv[3], bytes) ? 0 : failure(std::string("can't write ") + argv[3]);
}

int makePcx(int argc, char** argv) {
    // 0 stands for no depth given; the picture's own kind then decides once it has been read.
    long depth = 0;
    if (argc < 4 || !knownOptions(argc, argv, 4, {"--depth"}) || !option(argc, argv, 4, "--depth", &depth)) {
        return usage();
    }
    Picture picture;
    std::string error;
    if (!readPnm(argv[2], &picture, &error)) return failure(error);
    // One channel means a PGM, which becomes 8-bit; a colour picture becomes 24-bit.
    if (depth == 0) depth = picture.channels == 1 ? 8 : 24;

    std::vector<uint8_t> bytes;
    if (picture.channels == 1) {
        if (depth != 8) return failure("a PGM makes only 8-bit pictures");
        std::vector<uint8_t> grey(768);
        // Entry i of the palette is the grey (i, i, i), so a sample of 200 is stored as index 200
        // and shows as grey 200. The 256 entries fill the 768 bytes exactly.
        for (int i = 0; i < 256; ++i) grey[3 * i] = grey[3 * i + 1] = grey[3 * i + 2] = uint8_t(i);
        bytes = encodePcx8(picture.width, picture.height, picture.pixels.data(), grey.data());
    } else if (depth == 8) {
        std::vector<uint8_t> indices, palette;
        // The colours are taken over exactly, not reduced, so a picture with more than 256 of them
        // is refused.
        if (!indexColours(picture, &indices, &palette)) return failure("more than 256 colours for an 8-bit picture");
        bytes = encodePcx8(picture.width, picture.height, indices.data(), palette.data());
    } else if (depth == 24) {
        // The vector from bgrPixels is a temporary that lives until the end of this statement,
        // long enough for the call that reads it.
        bytes = encodePcx24(picture.width, picture.height, bgrPixels(picture).data());
    } else {
        return failure("the depth must be 8 or 24");
    }
    if (bytes.empty()) return failure("the picture is too large for a PCX file");
    return writeBytes(argv[3], bytes) ? 0 : failure(std::string("can't write ") + argv[3]);
}

int makeDemo(int argc, char** argv, bool creator) {
    std::string fonts = kMiscFixedFolder;
    // Exactly two forms are accepted: the folder alone, or the folder followed by --fonts and a
    // directory, in that order.
    if (argc == 5 && std::strcmp(argv[3], "--fonts") == 0) {
        fonts = argv[4];
    } else if (argc != 3) {
        return usage();
    }
    std::string error;
    // The common set comes first and the creator's archive after it, so that the creator's own
    // data/halvren is what stands in the finished folder. If the first step fails, the second is
    // not tried.
    if (!writeDemoData(argv[2], fonts, &error)) return failure(error);
    // The creator reads its pictures from an archive of its own name.
    if (creator && !writeCreatorArchive(argv[2], &error)) return failure(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before argv[1] is read, since a call without arguments has no command there.
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "archive") return makeArchive(argc, argv);
    if (command == "font") return makeFont(argc, argv);
    if (command == "pcx") return makePcx(argc, argv);
    if (command == "demo") return makeDemo(argc, argv, false);
    if (command == "creator") return makeDemo(argc, argv, true);
    return usage();
}
