// Prints a checksum of a rect of a binary PPM picture and the number of
// colours in it, for the program tests that watch part of a window change.
//   ppm_region FILE X Y WIDTH HEIGHT
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Exits with 2 for a wrong number of arguments and 1 for a bad picture or rect; messages go to
// stderr, so stdout carries nothing but the result.
int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: ppm_region FILE X Y WIDTH HEIGHT\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    file >> magic >> width >> height >> maximum;
    // Skips the single whitespace byte that ends the header. Skipping more could swallow pixel
    // bytes that happen to look like blanks.
    file.get();
    if (!file || magic != "P6" || maximum != 255 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "ppm_region: %s is no 8-bit binary PPM\n", argv[1]);
        return 1;
    }
    const std::vector<uint8_t> pixels((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Three bytes a pixel, multiplied as size_t so that a large picture does not overflow int;
    // extra bytes at the end are tolerated.
    if (pixels.size() < size_t(width) * size_t(height) * 3) {
        std::fprintf(stderr, "ppm_region: %s is cut short\n", argv[1]);
        return 1;
    }
    const int x0 = std::atoi(argv[2]), y0 = std::atoi(argv[3]);
    const int w = std::atoi(argv[4]), h = std::atoi(argv[5]);
    // The rect may touch the far edges: in a picture 100 wide, X 90 with WIDTH 10 passes and 11
    // fails.
    if (x0 < 0 || y0 < 0 || w <= 0 || h <= 0 || x0 + w > width || y0 + h > height) {
        std::fprintf(stderr, "ppm_region: the rect is not inside the %dx%d picture\n", width, height);
        return 1;
    }
    uint64_t hash = 1469598103934665603ull;
    std::set<uint32_t> colours;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3];
            // Packs a pixel into one number, so bytes 1, 2, 3 become 0x010203 and the set counts
            // distinct colours.
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            for (int i = 0; i < 3; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
        }
    }
    std::printf("%016llx %zu\n", static_cast<unsigned long long>(hash), colours.size());
    return 0;
}
