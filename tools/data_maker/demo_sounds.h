#pragma once
// The demo data set's sounds, made by the maker: short synthesised samples
// in the "SNDS" sections of the game's archives, and a Standard MIDI file
// for each kind of area in the folder "music" of the run folder.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datamaker {

class ArchiveWriter;

// 16-bit mono samples at this rate.
constexpr uint32_t kDemoSoundRate = 22050;

// Sample numbers in "SNDS" of the 8-bit archive "halvren".
constexpr uint16_t kDemoClickSound = 201;   // the game's own buttons
constexpr uint16_t kDemoSwingSound = 3000;  // combat results
constexpr uint16_t kDemoThudSound = 3013;
constexpr uint16_t kDemoClangSound = 3017;
constexpr uint16_t kDemoWhooshSound = 3023;
constexpr uint16_t kDemoChimeSound = 4062;  // new ability points
constexpr uint16_t kDemoLongSound = 100;    // three seconds, more than the 100000-byte sample buffer
// Only in "SNDS" of the 24-bit archive "halv24".
constexpr uint16_t kDemoBellSound = 101;

constexpr std::array<uint16_t, 7> kDemoSounds8 = {kDemoClickSound,  kDemoSwingSound, kDemoThudSound, kDemoClangSound,
                                                  kDemoWhooshSound, kDemoChimeSound, kDemoLongSound};

// The wave image of a demo sample; empty for a number the set does not have.
std::vector<uint8_t> demoSound(uint16_t id);
// Add the samples to "SNDS" of the 8-bit archive and of the 24-bit one.
void addDemoSounds(ArchiveWriter& archive8);
void addDemoSounds24(ArchiveWriter& archive24);

// The folder of the pieces, relative to the run folder, and the pieces by
// area number 1 to 4 (index 0 to 3).
constexpr const char* kDemoMusicFolder = "music";
constexpr std::array<const char*, 4> kDemoPieces = {"town", "dungeon", "fight", "forest"};

// The Standard MIDI file of piece 0..3; empty for any other index.
std::vector<uint8_t> demoPiece(size_t index);
// Writes "music/<piece>.mid" for the four pieces under folder. False with a
// reason when a file can't be written.
bool writeDemoMusic(const std::string& folder, std::string* error);

}  // namespace datamaker
