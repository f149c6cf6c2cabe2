// Writes the seeds of credits_movie_fuzz into the folder it is given: small
// movies the data maker's FLIC writer makes, an FLC and an FLI, one with a
// palette chunk, so that the fuzzer starts from frames the About box plays.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/data_maker/credits_movie.h"

namespace {

datamaker::FlicMovie smallMovie(bool withPalette) {
    datamaker::FlicMovie movie;
    movie.width = 8;
    movie.height = 4;
    for (int32_t f = 0; f < 3; ++f) {
        std::vector<uint8_t> pixels(size_t(movie.width * movie.height));
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t((i * 7 + size_t(f) * 3) % 5 == 0 ? f + 1 : i % 4);
        movie.frames.push_back(pixels);
    }
    if (withPalette) {
        std::array<uint8_t, 768> palette{};
        for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i);
        movie.palette = palette;
    }
    return movie;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::error_code ignored;
    std::filesystem::create_directories(argv[1], ignored);
    const struct {
        const char* name;
        datamaker::FlicKind kind;
        bool palette;
    } seeds[] = {{"/flc", datamaker::FlicKind::flc, false},
                 {"/flc-palette", datamaker::FlicKind::flc, true},
                 {"/fli", datamaker::FlicKind::fli, false}};
    for (const auto& seed : seeds) {
        const std::vector<uint8_t> bytes = datamaker::encodeFlic(smallMovie(seed.palette), seed.kind);
        if (bytes.empty()) return 1;
        std::ofstream out(std::string(argv[1]) + seed.name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return 1;
    }
    return 0;
}
