// The media control interface: a table of open aliases over the MIDI
// sequencer, and the record of every command string.
#include "platform/mci.h"

#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "platform/file_streams.h"
#include "platform/internal.h"
#include "platform/midi_sequencer.h"

namespace platform {
namespace {

constexpr size_t kKeptCommands = 1000;
// Standard MIDI files of game music are a few kilobytes.
constexpr int64_t kLargestMidiFile = 16 << 20;

// Real: the sequencer plays files. Pretend and Absent are test switches.
enum class Sequencing { Real, Pretend, Absent };

// A plain record without a destructor: erasing it from the table does not close its piece, so
// closeDevice has to run first.
struct Device {
    MCIDEVICEID id = 0;
    MidiPiece* piece = nullptr;  // null when pretending
};

// The mutex guards every other member. The public functions take it, and the helpers that are
// handed the state expect it to be held already.
struct MciState {
    std::mutex mutex;
    std::vector<std::string> commands;
    std::map<std::string, Device> aliases;
    MCIDEVICEID nextId = 1;
    Sequencing sequencing = Sequencing::Real;
};

MciState& mci() {
    static MciState state;
    return state;
}

std::string lowered(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The words of a command; a double-quoted word keeps its blanks.
std::vector<std::string> words(const std::string& command) {
    // The quotes stay on the word: open "a b.mid" alias m gives four words, the second being "a
    // b.mid" with its quotes, which unquoted() strips later.
    std::vector<std::string> result;
    size_t i = 0;
    while (i < command.size()) {
        while (i < command.size() && command[i] == ' ') ++i;
        // Only blanks were left, so trailing blanks add no empty word.
        if (i >= command.size()) break;
        size_t end;
        if (command[i] == '"') {
            end = command.find('"', i + 1);
            // The end lies just past the closing quote; without one, the word takes the rest of
            // the command.
            end = end == std::string::npos ? command.size() : end + 1;
        } else {
            end = command.find(' ', i);
            if (end == std::string::npos) end = command.size();
        }
        result.push_back(command.substr(i, end - i));
        i = end;
    }
    return result;
}

std::string unquoted(const std::string& word) {
    // The length check keeps a lone quote, which is both front and back, from being stripped as a
    // pair.
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"') return word.substr(1, word.size() - 2);
    return word;
}

// Starts after the verb and the device, so an alias that is itself called "notify" does not count
// as the flag. The word passed in must be lower case.
bool hasWord(const std::vector<std::string>& w, const char* word) {
    for (size_t i = 2; i < w.size(); ++i)
        if (lowered(w[i]) == word) return true;
    return false;
}

// Reads a whole file; false when it is missing, unreadable or too large.
bool readFile(const std::string& path, std::vector<uint8_t>* bytes) {
    FileStream* file = FileStreamOpen(path.c_str(), FileAccess::read);
    if (!file) return false;
    const int64_t size = FileStreamSize(file);
    // A negative size counts as a failure, and the limit is checked before the buffer is sized
    // from it.
    bool ok = size >= 0 && size <= kLargestMidiFile;
    if (ok) {
        bytes->resize(size_t(size));
        ok = FileStreamRead(file, bytes->data(), bytes->size()) == bytes->size();
    }
    FileStreamClose(file);
    return ok;
}

void closeDevice(Device& device) {
    if (device.piece) CloseMidiPiece(device.piece);
    device.piece = nullptr;
}

MCIERROR open(MciState& state, const std::vector<std::string>& w) {
    // Without an alias clause the device goes by its file name, in lower case and without quotes.
    std::string alias = lowered(unquoted(w[1]));
    // Stops one short of the end, so a final "alias" with no name after it is ignored. If the
    // clause is repeated, the last one wins.
    for (size_t i = 2; i + 1 < w.size(); ++i)
        if (lowered(w[i]) == "alias") alias = lowered(w[i + 1]);
    if (state.sequencing == Sequencing::Absent) return MCIERR_SEQ_NOMIDIPRESENT;
    // Checked before the piece is opened, so a refused duplicate leaves nothing to close.
    if (state.aliases.count(alias)) return MCIERR_DUPLICATE_ALIAS;
    Device device;
    if (state.sequencing == Sequencing::Real) {
        std::vector<uint8_t> file;
        if (!readFile(unquoted(w[1]), &file)) return MCIERR_FILE_NOT_FOUND;
        if (!MidiSequencerAvailable()) return MCIERR_SEQ_NOMIDIPRESENT;
        device.piece = OpenMidiPiece(file);
        if (!device.piece) return MCIERR_INVALID_FILE;
    }
    // Failed opens use up no number. Ids start at 1, which leaves 0 free to mean "not open" in
    // mciGetDeviceID.
    device.id = state.nextId++;
    state.aliases[alias] = device;
    return 0;
}

MCIERROR carryOut(MciState& state, const std::vector<std::string>& w, HWND callback) {
    if (w.size() < 2) return MCIERR_UNRECOGNIZED_COMMAND;
    const std::string verb = lowered(w[0]);
    if (verb == "open") return open(state, w);
    const std::string device = lowered(w[1]);
    // Comes before the alias lookup, because "sequencer" here stands for all open devices and need
    // not be in the table. With nothing open it still succeeds.
    if (verb == "close" && device == "sequencer") {
        if (state.sequencing == Sequencing::Absent) return MCIERR_INVALID_DEVICE_NAME;
        for (auto& [name, open] : state.aliases) closeDevice(open);
        state.aliases.clear();
        return 0;
    }
    auto it = state.aliases.find(device);
    if (it == state.aliases.end()) return MCIERR_INVALID_DEVICE_NAME;
    MidiPiece* piece = it->second.piece;
    if (verb == "close") {
        closeDevice(it->second);
        state.aliases.erase(it);
    } else if (verb == "play") {
        // When pretending there is no piece, and the command succeeds silently. Without "notify"
        // the window passed on is null; the device id goes along as the LPARAM for the
        // notification.
        if (piece) PlayMidiPiece(piece, hasWord(w, "notify") ? callback : nullptr, LPARAM(it->second.id));
    } else if (verb == "stop") {
        if (piece) StopMidiPiece(piece);
    } else if (verb == "seek") {
        if (piece) RewindMidiPiece(piece);
    }
    // Any other verb on an open alias also ends here and reports success.
    return 0;
}

}  // namespace

void resetMci() {
    MciState& state = mci();
    std::lock_guard lock(state.mutex);
    state.commands.clear();
    for (auto& [name, device] : state.aliases) closeDevice(device);
    state.aliases.clear();
    // Numbering restarts too, so the first device opened after a reset has id 1 again.
    state.nextId = 1;
    state.sequencing = Sequencing::Real;
}

MCIERROR mciSendString(const char* command, char* returnText, UINT returnLength, HWND callback) {
    // Cleared before anything can fail; no command writes a reply, so the caller always reads an
    // empty string.
    if (returnText && returnLength > 0) returnText[0] = '\0';
    if (!command) return MCIERR_UNRECOGNIZED_COMMAND;
    MciState& state = mci();
    // Held until the command is done, file reading included, so commands from several threads run
    // one after another.
    std::lock_guard lock(state.mutex);
    // Only tests read the record; a long run keeps the recent part.
    if (state.commands.size() >= kKeptCommands) state.commands.erase(state.commands.begin());
    // Recorded before it is carried out, so commands that fail are kept as well.
    state.commands.emplace_back(command);
    return carryOut(state, words(command), callback);
}

BOOL mciGetErrorString(MCIERROR error, char* text, UINT length) {
    if (!text || length == 0) return 0;
    const char* message;
    switch (error) {
        case 0:
            message = "The command was carried out.";
            break;
        case MCIERR_UNRECOGNIZED_COMMAND:
            message = "The command is not recognized.";
            break;
        case MCIERR_INVALID_DEVICE_NAME:
            message = "The device is not open.";
            break;
        case MCIERR_FILE_NOT_FOUND:
            message = "The file cannot be found.";
            break;
        case MCIERR_DUPLICATE_ALIAS:
            message = "The alias is already in use.";
            break;
        case MCIERR_INVALID_FILE:
            message = "The file is not a MIDI file.";
            break;
        case MCIERR_SEQ_NOMIDIPRESENT:
            message = "There is no MIDI output on this system.";
            break;
        default:
            text[0] = '\0';
            return 0;
    }
    // strncpy writes no NUL when the message fills the space, hence the line after it. With length
    // 5, "The device is not open." becomes "The " and its NUL.
    std::strncpy(text, message, length - 1);
    text[length - 1] = '\0';
    return 1;
}

MCIDEVICEID mciGetDeviceID(const char* device) {
    if (!device) return 0;
    MciState& state = mci();
    std::lock_guard lock(state.mutex);
    // Aliases are stored in lower case, so the name is lowered to match in any case.
    auto it = state.aliases.find(lowered(device));
    return it == state.aliases.end() ? 0 : it->second.id;
}

namespace test {

std::vector<std::string> TakeMciCommands() {
    MciState& state = mci();
    std::lock_guard lock(state.mutex);
    // Hands over the record and leaves an empty one under the same lock, so no command is lost or
    // returned twice.
    return std::exchange(state.commands, {});
}

void SetMidiOutput(bool present) {
    MciState& state = mci();
    std::lock_guard lock(state.mutex);
    // Affects later commands only: aliases already open stay in the table with their pieces.
    state.sequencing = present ? Sequencing::Pretend : Sequencing::Absent;
}

}  // namespace test

}  // namespace platform
