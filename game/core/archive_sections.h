#pragma once
// The game's archives and the sections of the tags it reads from them,
// looked up once at start.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The tags each archive is searched for at start, in order.
inline constexpr std::array<const char*, 19> kBaseArchiveTags = {
    "HV24", "HV48", "O241", "O242", "O243", "OAN1", "OAN2", "OAN3", "DOBS", "MSKN",
    "MKNE", "MSKE", "MKSE", "MSKS", "MKSW", "MSKW", "MKNW", "SNDS", "FONT"};
inline constexpr std::array<const char*, 20> kDataArchive24Tags = {
    "HV64", "HV24", "O241", "O242", "O243", "OAN1", "OAN2", "OAN3", "DOBS", "MSKN",
    "MKNE", "MSKE", "MKSE", "MSKS", "MKSW", "MSKW", "MKNW", "SNDS", "ADVS", "FONT"};
inline constexpr std::array<const char*, 14> kUserArchive24Tags = {
    "HV64", "HV24", "OAN1", "OAN2", "OAN3", "DOBS", "MSKN", "MKNE", "MSKE", "MKSE", "MSKS", "MKSW", "MSKW", "MKNW"};

// Section indices of those tags, looked up once; -1 when the archive lacks
// the tag (or is not there).
struct GameArchiveSections {
    std::array<int32_t, kBaseArchiveTags.size()> base;
    std::array<int32_t, kDataArchive24Tags.size()> data24;
    std::array<int32_t, kUserArchive24Tags.size()> user24;

    GameArchiveSections() {
        base.fill(-1);
        data24.fill(-1);
        user24.fill(-1);
    }
    // The index of a tag in one of the three lists; -1 when it is not in the list.
    template <size_t N>
    static int32_t of(const std::array<int32_t, N>& sections, const std::array<const char*, N>& tags,
                      const char* tag);
};
template <size_t N>
int32_t GameArchiveSections::of(const std::array<int32_t, N>& sections, const std::array<const char*, N>& tags,
                                const char* tag) {
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(tags[i], tag) == 0) return sections[i];
    return -1;
}

extern GameArchiveSections g_ArchiveSections;

// The archives the game reads, by the names it opens them with.
constexpr const char* kBaseArchive = ".\\data\\halvren";
constexpr const char* kDataArchive24 = ".\\data\\halv24";
constexpr const char* kUserArchive24 = ".\\usr\\halv24";
