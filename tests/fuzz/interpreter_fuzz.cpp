// Feeds arbitrary bytes to the command interpreter, as the stream reader
// feeds it the server's frames: once with every handler empty, as the game
// starts, and once with the game's own text, ready, round and reset handlers
// and handlers that read every other text and record they are given, so that
// a view reaching outside the interpreter's buffers is caught.
// The second run cuts the input into frames at places the input chooses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/text_round_commands.h"

namespace {

volatile uint32_t g_sink = 0;

void touch(std::string_view text) {
    uint32_t sum = 0;
    for (char c : text) sum += uint8_t(c);
    g_sink = g_sink + sum;
}
void touch(std::span<const uint8_t> bytes) {
    uint32_t sum = 0;
    for (uint8_t b : bytes) sum += b;
    g_sink = g_sink + sum;
}
void touchText(const char* text, uint8_t, bool) { g_sink = g_sink + uint32_t(std::strlen(text)); }
void touchBox(const char* text, const char* caption) {
    g_sink = g_sink + uint32_t(std::strlen(text) + std::strlen(caption));
}

CommandHandlers readingHandlers() {
    CommandHandlers h;
    // Without a window or a link: what they print and send goes nowhere.
    static HalvrenGameState game;
    installTextAndRoundCommands(h, game);
    h.advisorText = [](const AdvisorTextFields& f) { touch(f.text); };
    h.advisorNotice = [](const AdvisorNoticeFields& f) { touch(f.text); };
    h.advisorLook = [](const AdvisorLookFields& f) { touch(f.text); };
    h.hexFlags = [](const HexFlagsFields& f) { touch(f.flags); };
    h.lightRecord = [](const LightRecordFields& f) { touch(f.record); };
    h.creature = [](const CreatureFields& f) { touch(f.name); };
    h.discipline = [](const DisciplineEntryFields& f) { touch(f.name); };
    h.setFlagBytes = [](const CharacterBytesFields& f) { touch(f.bytes); };
    h.setStatBytes = [](const CharacterBytesFields& f) { touch(f.bytes); };
    h.setName = [](const CharacterNameFields& f) { touch(f.name); };
    h.quester = [](const QuesterFields& f) {
        touch(f.text1);
        touch(f.text2);
    };
    h.questerAnswer = [](const QuesterAnswerFields& f) { touch(f.text); };
    // The conversation closes now and then while answers arrive.
    h.questerDialogOpen = [] { return (g_sink & 0x40) == 0; };
    h.training = [](const TrainingFields& f) { touch(f.bytes); };
    h.disciplineDescription = [](const DisciplineDescriptionFields& f) { touch(f.name); };
    h.advancedDisciplines = [](const AdvancedDisciplinesFields& f) {
        for (const AdvancedDisciplinePair& p : f.pairs) g_sink = g_sink + p.disciplineId + p.availableRound;
    };
    h.viewPlayer = [](const ViewPlayerFields& f) { touch(f.name); };
    h.secondaryAbilities = [](const SecondaryAbilitiesFields& f) { touch(f.levels); };
    h.scenarioItem = [](const ScenarioItemFields& f) { touch(f.text); };
    h.partyName = [](const PartyNameFields& f) { touch(f.name); };
    h.partyMember = [](const PartyMemberFields& f) { touch(f.name); };
    h.appendText = touchText;
    h.showMessageBox = touchBox;
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CommandHandlers empty;
    static const CommandHandlers reading = readingHandlers();
    const std::span<const uint8_t> input(data, size);

    auto* first = new StreamInterpreter(empty);
    first->interpretBytes(input);
    delete first;

    // Frames of 1 to 16 bytes, their lengths taken from the input's bytes.
    auto* second = new StreamInterpreter(reading);
    size_t at = 0;
    while (at < size) {
        const size_t length = std::min<size_t>(size - at, (data[at] & 15) + 1);
        second->interpretBytes(input.subspan(at, length));
        at += length;
    }
    delete second;
    return 0;
}
