// The server's stream as the game takes it in: about a megabyte of recorded
// frames through the stream reader and the command interpreter with empty
// handlers, next to a loop that only cuts the frames and descrambles them
// (what any reader has to do) and next to the reader alone. A last case
// prints every server text into a text window shown on the headless screen,
// a character at a time, as the game does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "headless_toolkit.h"
#include "frontend/frame_buffer.h"
#include "frontend/kernel_globals.h"
#include "frontend/startup.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/server_link.h"
#include "game/core/text_window.h"
#include "graphics/ports.h"
#include "platform/platform.h"
#include "ratio_reporter.h"
#include "toolkit/application.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/font_writer.h"
#include "tools/data_maker/pictures.h"

int32_t AppMain(int32_t, char**) { return 0; }

namespace {

using Bytes = std::vector<uint8_t>;

// --- The recording -------------------------------------------------------------

// Handler calls a recording must produce; checked once before timing so
// that the benchmark measures whole, well-formed commands.
struct Tally {
    int64_t texts = 0;
    int64_t textCharacters = 0;
    int64_t paintedHexes = 0;
    int64_t creatures = 0;
    int64_t moves = 0;
    int64_t fields = 0;
    int64_t advanced = 0;
    int64_t rounds = 0;
    int64_t faults = 0;

    bool operator==(const Tally&) const = default;
};

struct Recording {
    Bytes wire;
    int64_t frames = 0;
    int64_t payloadBytes = 0;
    size_t largestFrame = 0;
    int64_t bigFrames = 0;  // longer than the reader's big-packet mark
    Tally expected;
};

// Writes the plain commands of a server session with a fixed seed: map
// rows, creatures, texts, character fields and advanced packets, a few to a
// frame, mostly inside update frames, most frames well below the reader's
// big-packet mark.
class RecordingWriter {
public:
    explicit RecordingWriter(uint32_t seed) : random(seed) {}

    Recording write(size_t wireBytes) {
        Recording recording;
        Bytes payload;
        while (recording.wire.size() < wireBytes) {
            payload.clear();
            const bool inRound = between(0, 3) != 0;
            if (inRound) {
                payload.push_back('R');
                le32(payload, round++);
                ++tally.rounds;
            }
            // Now and then a frame packed with the commands of a busy round,
            // past the reader's big-packet mark.
            const bool packed = between(0, 39) == 0;
            const int commands = packed ? between(12, 24) : between(2, 6);
            const size_t limit = packed ? 1500 : 700;
            for (int i = 0; i < commands && payload.size() < limit; ++i) command(payload);
            if (inRound) {
                payload.push_back('r');
                ++tally.rounds;
            }
            scramble(payload, recording);
        }
        recording.expected = tally;
        return recording;
    }

private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    static void u16(Bytes& out, uint32_t v) {
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    }
    static void le32(Bytes& out, uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(v >> shift));
    }
    void randomBytes(Bytes& out, int count) {
        for (int i = 0; i < count; ++i) out.push_back(uint8_t(between(0, 255)));
    }
    // Words of lower-case letters, now and then a capital or a full stop.
    std::string sentence(int length) {
        std::string text;
        while (int(text.size()) < length) {
            if (!text.empty()) text += between(0, 9) == 0 ? ". " : " ";
            const int word = between(2, 9);
            for (int i = 0; i < word; ++i) text += char((i == 0 && between(0, 4) == 0 ? 'A' : 'a') + between(0, 25));
        }
        text.resize(size_t(length));
        return text;
    }
    void text(Bytes& out, int low, int high) {
        const std::string s = sentence(between(low, high));
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(0);
    }

    void command(Bytes& out) {
        const int pick = between(0, 99);
        if (pick < 25)
            serverText(out);
        else if (pick < 40)
            hexRows(out, between(0, 2) == 0 ? 'U' : 'T');
        else if (pick < 52)
            creature(out);
        else if (pick < 62)
            creatureBatch(out);
        else if (pick < 82)
            characterField(out);
        else
            advancedPacket(out);
    }

    void serverText(Bytes& out) {
        out.push_back('D');
        const size_t start = out.size();
        text(out, 20, 120);
        ++tally.texts;
        tally.textCharacters += int64_t(out.size() - start - 1);
    }

    // Groups of a picture and its cells: single hexes and runs along a row.
    void hexRows(Bytes& out, uint8_t letter) {
        out.push_back(letter);
        const int groups = between(1, 6);
        for (int g = 0; g < groups; ++g) {
            if (g > 0) out.push_back(0xFF);
            u16(out, uint32_t(between(1, 0xFFFE)));
            const int cells = between(1, 4);
            for (int c = 0; c < cells; ++c) {
                const int hex = between(0, 80);
                out.push_back(uint8_t(0x21 + hex));
                ++tally.paintedHexes;
                const int run = std::min(between(0, 9), kMapHexes - hex);
                if (run >= 2) {
                    out.push_back(uint8_t(0x80 | (run + 0x20)));
                    tally.paintedHexes += run - 1;
                }
            }
        }
        out.push_back(0);
    }

    // A full record (52 bytes after the letter) or, now and then, a removal.
    void creature(Bytes& out) {
        out.push_back('C');
        out.push_back(uint8_t(0x21 + between(0, kCreatureRows - 1)));
        ++tally.creatures;
        if (between(0, 7) == 0) {
            out.push_back(0);
            return;
        }
        out.push_back(uint8_t(0x21 + between(0, 80)));
        u16(out, uint32_t(between(1, 0xFFFE)));
        out.push_back(uint8_t(between(0, 3) == 0 ? 0x20 : 0x40 + between(-4, 4)));
        out.push_back(uint8_t(0x20 + between(0, 90)));
        out.push_back(uint8_t(0x20 + between(0, 90)));
        for (int i = 0; i < 3; ++i) u16(out, uint32_t(between(0x2020, 0x7FFF)));
        out.push_back(uint8_t(between(0, 20)));
        out.push_back(between(0, 1) ? 'M' : 'F');
        randomBytes(out, 2);
        const std::string name = sentence(between(3, 15));
        Bytes nameField(34, 0);
        std::copy(name.begin(), name.end(), nameField.begin());
        out.insert(out.end(), nameField.begin(), nameField.end());
        out.push_back(0);
    }

    void creatureBatch(Bytes& out) {
        out.push_back('M');
        const int records = between(1, 8);
        for (int i = 0; i < records; ++i) {
            out.push_back(uint8_t(0x21 + between(0, kCreatureRows - 1)));
            out.push_back(uint8_t(0x21 + between(0, kCreatureRows - 1)));
            out.push_back(uint8_t(0x21 + between(0, 80)));
            u16(out, uint32_t(between(1, 0xFFFE)));
            out.push_back(uint8_t(0x20 + between(0, 90)));
            out.push_back(uint8_t(0x20 + between(0, 90)));
            out.push_back(uint8_t(0x40 + between(-4, 4)));
        }
        tally.moves += records;
        out.push_back(0);
    }

    void decimal(Bytes& out, long value) {
        const std::string digits = std::to_string(value);
        out.insert(out.end(), digits.begin(), digits.end());
        out.push_back(0);
    }

    void characterField(Bytes& out) {
        out.push_back('F');
        ++tally.fields;
        const int pick = between(0, 15);
        switch (pick) {
            case 0:
            case 1:
            case 2: {
                static const char numbers[] = {'!', '*', '+', ',', '-'};
                out.push_back(uint8_t(numbers[between(0, 4)]));
                decimal(out, between(0, 2000));
                return;
            }
            case 3:
            case 4: {
                out.push_back('(');
                const std::string experience =
                    std::to_string(between(0, 99999999)) + "." + std::to_string(between(0, 9));
                out.insert(out.end(), experience.begin(), experience.end());
                out.push_back(0);
                return;
            }
            case 5:
                out.push_back('"');
                out.push_back(uint8_t(between(0, 255)));
                return;
            case 6:
                out.push_back(')');
                out.push_back(uint8_t(0x20 + between(0, 90)));
                return;
            case 7:
            case 8:
            case 9:
            case 10:
                out.push_back(uint8_t('0' + between(0, 14)));
                u16(out, uint32_t(between(0, 0xFFFF)));
                return;
            case 11:
            case 12:
                out.push_back('E');
                randomBytes(out, 32);
                return;
            case 13: {
                out.push_back('F');
                const std::string name = sentence(between(3, 14));
                Bytes field(15, 0);
                std::copy(name.begin(), name.end(), field.begin());
                out.insert(out.end(), field.begin(), field.end());
                return;
            }
            default:
                out.push_back('/');
                randomBytes(out, 100);
                return;
        }
    }

    void advancedPacket(Bytes& out) {
        out.push_back('n');
        switch (between(0, 9)) {
            case 0: {  // discipline descriptions, ended by four zero bytes
                out.push_back(20);
                const int records = between(1, 5);
                for (int i = 0; i < records; ++i) {
                    le32(out, uint32_t(between(1, 5000)));
                    for (int v = 0; v < 5; ++v) le32(out, uint32_t(between(0, 100000)));
                    text(out, 5, 40);
                }
                le32(out, 0);
                tally.advanced += records;
                return;
            }
            case 1: {  // advanced disciplines learned
                out.push_back(21);
                const int pairs = between(1, 24);
                le32(out, uint32_t(pairs));
                for (int i = 0; i < pairs; ++i) {
                    le32(out, uint32_t(between(1, 5000)));
                    le32(out, uint32_t(between(0, 1000000)));
                }
                ++tally.advanced;
                return;
            }
            case 2:
            case 3:  // an active effect
                out.push_back(22);
                out.push_back(uint8_t(between(0, 200)));
                le32(out, uint32_t(between(1, 5000)));
                le32(out, uint32_t(between(1, 600)));
                ++tally.advanced;
                return;
            case 4:
            case 5: {  // equipment slot states, ended by slot 0xFF
                out.push_back(23);
                const int records = between(1, 4);
                for (int i = 0; i < records; ++i) {
                    out.push_back(uint8_t(between(0, 18)));
                    randomBytes(out, 14);
                }
                out.push_back(0xFF);
                tally.advanced += records;
                return;
            }
            case 6: {  // scenario items, ended by an empty text
                out.push_back(28);
                const int items = between(1, 8);
                for (int i = 0; i < items; ++i) text(out, 5, 30);
                out.push_back(0);
                tally.advanced += 1 + items;
                return;
            }
            case 7: {  // arcane abilities, ended by id 0xFFFFFFFF
                out.push_back(35);
                const int records = between(1, 10);
                for (int i = 0; i < records; ++i) {
                    le32(out, uint32_t(between(1, 400)));
                    le32(out, uint32_t(between(0, 20)));
                }
                le32(out, 0xFFFFFFFF);
                tally.advanced += records;
                return;
            }
            default: {  // the party: its name and a few members with some of their fields
                out.push_back(100);
                out.push_back(1);
                const int members = between(1, 6);
                out.push_back(uint8_t(members));
                text(out, 3, 19);
                for (int m = 0; m < members; ++m) {
                    out.push_back(uint8_t(between(0, 19)));
                    const int mask = between(1, 63);
                    out.push_back(uint8_t(mask));
                    if (mask & 1) le32(out, uint32_t(between(0, 100000)));
                    if (mask & 2) text(out, 3, 20);
                    for (int bit = 2; bit < 6; ++bit)
                        if (mask & (1 << bit)) out.push_back(uint8_t(between(0, 100)));
                }
                tally.advanced += 1 + members + 1;
                return;
            }
        }
    }

    // How the server puts a plain payload on the wire.
    static void scramble(const Bytes& plain, Recording& recording) {
        recording.wire.push_back(uint8_t(plain.size()));
        recording.wire.push_back(uint8_t(plain.size() >> 8));
        for (size_t p = 0; p < plain.size(); ++p) recording.wire.push_back(uint8_t(uint8_t(plain[p] + 5) ^ uint8_t(p)));
        ++recording.frames;
        recording.payloadBytes += int64_t(plain.size());
        recording.largestFrame = std::max(recording.largestFrame, plain.size());
        if (plain.size() > HalvCallBack::kBigPacket) ++recording.bigFrames;
    }

    std::mt19937 random;
    uint32_t round = 1000;
    Tally tally;
};

const Recording& recording() {
    static const Recording made = [] {
        Recording r = RecordingWriter(20240611).write(size_t(1) << 20);
        std::fprintf(stderr,
                     "recording: %lld frames, %zu wire bytes, %lld payload bytes, largest frame %zu, %lld over %u\n",
                     static_cast<long long>(r.frames), r.wire.size(), static_cast<long long>(r.payloadBytes),
                     r.largestFrame, static_cast<long long>(r.bigFrames), HalvCallBack::kBigPacket);
        return r;
    }();
    return made;
}

// --- Feeding the reader ----------------------------------------------------------

// The link as the reader sees it: the recording, handed out as fast as the
// reader asks for it.
struct RecordedLink {
    const Bytes* bytes = nullptr;
    size_t readAt = 0;
};
RecordedLink recordedLink;

int32_t recordedGetBuffer(void* buffer, uint32_t length) {
    const size_t count = std::min<size_t>(length, recordedLink.bytes->size() - recordedLink.readAt);
    std::memcpy(buffer, recordedLink.bytes->data() + recordedLink.readAt, count);
    recordedLink.readAt += count;
    return int32_t(count);
}

int32_t recordedReadStatus() { return recordedLink.readAt < recordedLink.bytes->size() ? 1 : 0; }

// The reader bound to the recorded link. Big frames are not logged: the log
// would grow in the working folder with every run.
void bindRecordedLink() {
    resetServerLink();
    resetStreamReader();
    ServerLink.getBuffer = recordedGetBuffer;
    g_StreamReader.readStatus = recordedReadStatus;
    g_StreamReader.bigPacketLogPath = nullptr;
    recordedLink.bytes = &recording().wire;
}

// The whole recording through the reader, one poll after another; `eachPoll`
// brackets a poll as the loop pass around it would.
template <typename Poll>
void pollRecording(HalvCallBack& reader, Poll&& eachPoll) {
    recordedLink.readAt = 0;
    while (recordedLink.readAt < recordedLink.bytes->size()) eachPoll([&] { reader.Run(); });
}

constexpr auto plainPoll = [](const auto& run) { run(); };

// Handlers that count what they get, for the one check before timing.
struct Counting {
    Tally got;
    CommandHandlers handlers;
    static inline Counting* active = nullptr;

    Counting() {
        active = this;
        CommandHandlers& h = handlers;
        h.serverText = [this](const ServerTextFields& f) {
            ++got.texts;
            got.textCharacters += int64_t(f.text.size());
        };
        h.floorIcon = h.secondLayerIcon = [this](const HexPictureFields&) { ++got.paintedHexes; };
        h.creature = [this](const CreatureFields&) { ++got.creatures; };
        h.removeCreature = [this](const CreatureSlotFields&) { ++got.creatures; };
        h.creatureMove = [this](const CreatureMoveFields&) { ++got.moves; };
        const auto field = [this](const auto&) { ++got.fields; };
        h.setHealth = h.setEP = h.setLevel = h.setMaxHealth = h.setMaxEP = h.setEncumbrance = field;
        h.setExperience = field;
        h.setEffectFlags = field;
        h.setEquipment = field;
        h.setStatBytes = h.setFlagBytes = field;
        h.setName = field;
        const auto advanced = [this](const auto&) { ++got.advanced; };
        h.disciplineDescription = advanced;
        h.advancedDisciplines = advanced;
        h.activeEffect = advanced;
        h.slotState = advanced;
        h.scenarioItemsBegin = [this] { ++got.advanced; };
        h.scenarioItem = advanced;
        h.arcaneAbility = advanced;
        h.partyName = advanced;
        h.partyMember = advanced;
        h.partyMembersEnd = [this] { ++got.advanced; };
        h.round = [this](const RoundFields&) { ++got.rounds; };
        h.frameEnd = [this](const FrameEndFields&) { ++got.rounds; };
        h.appendText = [](const char*, uint8_t, bool) { ++active->got.faults; };
        h.showMessageBox = [](const char*, const char*) { ++active->got.faults; };
    }
};

// Stops the run when the recording does not decode to what was written.
void checkRecording() {
    static const bool checked = [] {
        bindRecordedLink();
        Counting counting;
        StreamInterpreter interpreter(counting.handlers);
        HalvCallBack reader(nullptr, &interpreter);
        pollRecording(reader, plainPoll);
        const Tally& want = recording().expected;
        const Tally& got = counting.got;
        if (got == want && interpreter.idle() && !interpreter.frameOpen()) return true;
        std::fprintf(stderr,
                     "the recording decodes wrongly (got / written): texts %lld/%lld, characters %lld/%lld, "
                     "hexes %lld/%lld, creatures %lld/%lld, moves %lld/%lld, fields %lld/%lld, advanced %lld/%lld, "
                     "rounds %lld/%lld, faults %lld/%lld, idle %d\n",
                     (long long)got.texts, (long long)want.texts, (long long)got.textCharacters,
                     (long long)want.textCharacters, (long long)got.paintedHexes, (long long)want.paintedHexes,
                     (long long)got.creatures, (long long)want.creatures, (long long)got.moves, (long long)want.moves,
                     (long long)got.fields, (long long)want.fields, (long long)got.advanced, (long long)want.advanced,
                     (long long)got.rounds, (long long)want.rounds, (long long)got.faults, (long long)want.faults,
                     int(interpreter.idle()));
        std::exit(1);
    }();
    (void)checked;
}

void setThroughput(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(recording().wire.size()));
}

// --- Cases -------------------------------------------------------------------------

void Ours_interpreter(benchmark::State& state) {
    checkRecording();
    bindRecordedLink();
    static const CommandHandlers empty;
    auto interpreter = std::make_unique<StreamInterpreter>(empty);
    auto reader = std::make_unique<HalvCallBack>(nullptr, interpreter.get());
    for (auto _ : state) {
        pollRecording(*reader, plainPoll);
        benchmark::DoNotOptimize(interpreter->receivedByteCount());
    }
    setThroughput(state);
}

// The reader handing every frame to a sink that drops it.
void ReaderOnly_interpreter(benchmark::State& state) {
    struct Dropping : StreamByteSink {
        void interpretBytes(std::span<const uint8_t> payload) override { benchmark::DoNotOptimize(payload.data()); }
    };
    bindRecordedLink();
    Dropping sink;
    auto reader = std::make_unique<HalvCallBack>(nullptr, &sink);
    for (auto _ : state) pollRecording(*reader, plainPoll);
    setThroughput(state);
}

// What any reader has to do: cut the frames, descramble each payload into a buffer.
void Descramble_interpreter(benchmark::State& state) {
    const Bytes& wire = recording().wire;
    std::vector<uint8_t> payload(HalvCallBack::kMaxFrameLength + 1);
    for (auto _ : state) {
        for (size_t at = 0; at + 2 <= wire.size();) {
            const size_t length = wire[at] | size_t(wire[at + 1]) << 8;
            at += 2;
            const uint8_t* in = wire.data() + at;
            for (size_t p = 0; p < length; ++p) payload[p] = uint8_t(uint8_t(uint8_t(p) ^ in[p]) - 5);
            at += length;
            benchmark::DoNotOptimize(payload.data());
            benchmark::ClobberMemory();
        }
    }
    setThroughput(state);
}

// --- The text window ------------------------------------------------------------------

// The kernel's headless window, an application, and the text window in a
// shell on the screen with its font, arrows and background from a small
// archive written for the run.
struct ShownTextWindow {
    std::filesystem::path folder;
    GwApplication* application = nullptr;
    std::unique_ptr<GwFont> font;
    std::unique_ptr<GwResourceFile> archive;
    GwPlainShell* shell = nullptr;
    dispScroll* window = nullptr;

    ShownTextWindow() {
        // A folder of this run's own: other builds run the benchmark at the same time.
        folder =
            std::filesystem::temp_directory_path() / ("interpreter_bench_" + std::to_string(std::random_device{}()));
        application = startHeadlessToolkit(folder);

        // A font of 6-pixel characters, 11 pixels high: 33 to a line of the window.
        datamaker::BitmapFont blocks = datamaker::BitmapFont::Blank(6, 11, 9, 32, 126);
        for (int code = 33; code <= 126; ++code) {
            std::vector<std::string> rows(11, "      ");
            for (int y = 2; y < 9; ++y) rows[size_t(y)] = (code + y) % 3 ? " #### " : " #  # ";
            blocks.SetGlyph(code, 6, rows);
        }
        const std::vector<uint8_t> fontFile = datamaker::encodeFnt1(blocks);
        const std::string fontPath = (folder / "text.fnt").string();
        if (FILE* out = std::fopen(fontPath.c_str(), "wb")) {
            std::fwrite(fontFile.data(), 1, fontFile.size(), out);
            std::fclose(out);
        }
        font = std::make_unique<GwFont>(fontPath.c_str());

        datamaker::ArchiveWriter writer(8);
        writer.AddSection("DOBS");
        const auto picture = [](int width, int height, int colour) {
            const std::vector<uint8_t> rows(size_t(width * height), uint8_t(colour));
            std::vector<uint8_t> item = datamaker::encodeImageBlock(width, height, 8, rows.data());
            item.insert(item.begin(), 2, 0);
            return item;
        };
        for (uint16_t n = 2301; n <= 2316; ++n) writer.AddItem("DOBS", n, picture(226, 17, n - 2300));
        writer.AddItem("DOBS", 2317, picture(226, 116, 17));
        const std::string base = (folder / "halvren").string();
        std::string error;
        if (!writer.Write(base, &error)) std::fprintf(stderr, "archive: %s\n", error.c_str());
        archive = std::make_unique<GwResourceFile>(base.c_str());

        window = new dispScroll(font.get(), archive.get());
        window->setBackgroundPicture(new PixMap(archive.get(), archive->FindSection("DOBS"), 2317));
        shell = new GwPlainShell();
        auto* board = new GwBulletinBoard(300, 200, 0);
        window->MoveTo(15, 20);
        board->AddChild(window);
        shell->AddChild(board);
        ZYNLockSurface();
        shell->Popup(100, 100);
        ZYNUnlockSurface(0);
        if (!window->IsShowing()) std::fprintf(stderr, "the text window is not on the screen\n");
    }
};

// Made on first use and kept to the end of the process, whose exit takes
// the toolkit down with it; only its folder is removed.
ShownTextWindow* shownWindow = nullptr;

ShownTextWindow& shownTextWindow() {
    if (!shownWindow) shownWindow = new ShownTextWindow();
    return *shownWindow;
}

// A line break at the letter, each character with appendChar, one flushText
// at the 0: what the game does with a server text.
void Ours_interpreter_text_window(benchmark::State& state) {
    checkRecording();
    ShownTextWindow& shown = shownTextWindow();
    bindRecordedLink();
    static CommandHandlers handlers;
    dispScroll* const window = shown.window;
    handlers.serverText = [window](const ServerTextFields& f) {
        appendChar(window, '\r', 0);
        for (char c : f.text) appendChar(window, c, 0);
        flushText(window);
    };
    auto interpreter = std::make_unique<StreamInterpreter>(handlers);
    auto reader = std::make_unique<HalvCallBack>(nullptr, interpreter.get());
    // Each poll inside a locked surface, flushed at the end as a loop pass does.
    const auto pass = [](const auto& run) {
        ZYNLockSurface();
        SelectScreenPort();
        run();
        ZYNUnlockSurface(0);
    };
    for (auto _ : state) pollRecording(*reader, pass);
    if (window->scrollback.linesInUse != TextScrollback::kRingSize) state.SkipWithError("no text reached the window");
    setThroughput(state);
    state.counters["texts"] = double(recording().expected.texts);
}

BENCHMARK(Ours_interpreter)->Name("Ours/recording_1MB")->Unit(benchmark::kMillisecond);
BENCHMARK(ReaderOnly_interpreter)->Name("ReaderOnly/recording_1MB")->Unit(benchmark::kMillisecond);
BENCHMARK(Descramble_interpreter)->Name("Descramble/recording_1MB")->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_interpreter_text_window)->Name("Ours/recording_1MB_texts_to_window")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = runWithRatios(argc, argv, {"Descramble", "ReaderOnly"});
    if (shownWindow) {
        std::error_code ignored;
        std::filesystem::remove_all(shownWindow->folder, ignored);
    }
    return result;
}
