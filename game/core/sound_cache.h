#pragma once
// The game's sound manager: numbered samples from the "SNDS" sections of the
// game's archives, up to 100 of them kept in memory and played one at a time
// through the kernel's sample player, and the area music, a MIDI piece for
// each kind of area that the UI thread plays in a loop. Everything here runs
// on the game thread; music reaches the UI thread only as posted requests.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

class GwResourceFile;

// The folder of the area pieces, relative to the working folder.
constexpr const char* kMusicDirectory = "music\\";
// The value of a sound or music setting that is on.
constexpr uint32_t kSoundOn = 127;

// One cached sample: the payload of an archive item, a wave image.
struct SoundSlot {
    std::unique_ptr<uint8_t[]> data;
    int32_t section = -1;  // the section the caller named; -1: free
    int32_t id = -1;       // -1: free
    uint32_t size = 0;

    bool isFree() const { return id == -1; }
};

class SoundCache {
public:
    static constexpr size_t kSlotCount = 100;
    // flags: samples go to the system's sample player.
    static constexpr uint32_t kSystemSoundPlayer = 1;

    // Every slot free, music allowed, then init with mode.
    explicit SoundCache(int32_t mode = 0);
    // Frees the samples and stops every sound and the music.
    ~SoundCache();
    SoundCache(const SoundCache&) = delete;
    SoundCache& operator=(const SoundCache&) = delete;

    // Restarts the kernel's sound: stops what plays, and starts the music
    // and, with mode bit 0, the sample player (flags := 1). Sounds are on.
    void init(int32_t mode);

    // Plays sample id of the game archive's section (or of the 24-bit
    // archive's "SNDS" when the game archive lacks it), cutting off the one
    // that plays. Nothing without a sample player, with sounds off, or for a
    // sample in neither archive. Pan and volume suit a positional output;
    // the system's sample player has none.
    void play(uint16_t id, int32_t section, int32_t pan, int32_t volume);

    // The cached sample, or the one read into a slot now; null when neither
    // archive has it. A full cache first gives up a slot picked at random.
    const SoundSlot* findOrLoad(GwResourceFile* archive, uint16_t id, int32_t section);

    // Sound effects on or off, in the preferences too; the positional-sound
    // byte is cleared either way.
    void setSoundEnabled(bool on);

    // Music on (the area's piece starts and loops) or off (the piece stops),
    // in the preferences too. Areas 1 to 4 have a piece; any other plays none.
    void playAreaMusic(bool on, uint16_t area);
    // The server's area command with music on: starts the area's piece.
    void startAreaMusic(uint16_t area);
    // End of play: the piece stops and the sample is cut off.
    void stopAll();

    // "town", "dungeon", "fight", "forest" for areas 1 to 4; null otherwise.
    static const char* areaPiece(uint16_t area);

    uint32_t flags = 0;
    uint32_t soundVolume = 0;
    uint32_t music = 0;
    std::array<SoundSlot, kSlotCount> slots;

private:
    void startPiece(uint16_t area);

    // The kernel's music started.
    bool musicOutput = false;
};
