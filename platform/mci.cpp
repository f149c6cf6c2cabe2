// The media control interface stand-in: a table of open aliases and the
// record of every command string.
#include "platform/mci.h"

#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "platform/internal.h"

namespace platform {
namespace {

constexpr size_t kKeptCommands = 1000;

struct MciState {
    std::mutex mutex;
    std::vector<std::string> commands;
    std::map<std::string, MCIDEVICEID> aliases;
    MCIDEVICEID nextId = 1;
    bool midiOutput = false;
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
    std::vector<std::string> result;
    size_t i = 0;
    while (i < command.size()) {
        while (i < command.size() && command[i] == ' ') ++i;
        if (i >= command.size()) break;
        size_t end;
        if (command[i] == '"') {
            end = command.find('"', i + 1);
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

MCIERROR carryOut(MciState& state, const std::vector<std::string>& w) {
    if (w.size() < 2) return MCIERR_INVALID_DEVICE_NAME;
    const std::string verb = lowered(w[0]);
    if (verb == "open") {
        std::string alias = lowered(w[1]);
        for (size_t i = 2; i + 1 < w.size(); ++i)
            if (lowered(w[i]) == "alias") alias = lowered(w[i + 1]);
        if (!state.midiOutput) return MCIERR_SEQ_NOMIDIPRESENT;
        if (state.aliases.count(alias)) return MCIERR_DUPLICATE_ALIAS;
        state.aliases[alias] = state.nextId++;
        return 0;
    }
    const std::string device = lowered(w[1]);
    if (verb == "close" && device == "sequencer") {
        if (!state.midiOutput) return MCIERR_INVALID_DEVICE_NAME;
        state.aliases.clear();
        return 0;
    }
    auto it = state.aliases.find(device);
    if (it == state.aliases.end()) return MCIERR_INVALID_DEVICE_NAME;
    if (verb == "close") state.aliases.erase(it);
    return 0;
}

}  // namespace

void resetMci() {
    MciState& state = mci();
    std::lock_guard lock(state.mutex);
    state.commands.clear();
    state.aliases.clear();
    state.nextId = 1;
    state.midiOutput = false;
}

MCIERROR mciSendString(const char* command, char* returnText, UINT returnLength, HWND) {
    if (returnText && returnLength > 0) returnText[0] = '\0';
    if (!command) return MCIERR_INVALID_DEVICE_NAME;
    MciState& state = mci();
    std::lock_guard lock(state.mutex);
    // Only tests read the record; a long run keeps the recent part.
    if (state.commands.size() >= kKeptCommands) state.commands.erase(state.commands.begin());
    state.commands.emplace_back(command);
    return carryOut(state, words(command));
}

BOOL mciGetErrorString(MCIERROR error, char* text, UINT length) {
    if (!text || length == 0) return 0;
    const char* message;
    switch (error) {
        case 0:
            message = "The command was carried out.";
            break;
        case MCIERR_INVALID_DEVICE_NAME:
            message = "The device is not open.";
            break;
        case MCIERR_DUPLICATE_ALIAS:
            message = "The alias is already in use.";
            break;
        case MCIERR_SEQ_NOMIDIPRESENT:
            message = "There is no MIDI output on this system.";
            break;
        default:
            text[0] = '\0';
            return 0;
    }
    std::strncpy(text, message, length - 1);
    text[length - 1] = '\0';
    return 1;
}

MCIDEVICEID mciGetDeviceID(const char* device) {
    if (!device) return 0;
    MciState& state = mci();
    std::lock_guard lock(state.mutex);
    auto it = state.aliases.find(lowered(device));
    return it == state.aliases.end() ? 0 : it->second;
}

namespace test {

std::vector<std::string> TakeMciCommands() {
    MciState& state = mci();
    std::lock_guard lock(state.mutex);
    return std::exchange(state.commands, {});
}

void SetMidiOutput(bool present) {
    MciState& state = mci();
    std::lock_guard lock(state.mutex);
    state.midiOutput = present;
}

}  // namespace test

}  // namespace platform
