#include "tools/test_server/script.h"

#include <charconv>

#include "tools/test_server/frames.h"

namespace test_server {
namespace {

bool parseCount(std::string_view text, uint64_t* value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size();
}

// One line into a step; an empty message means the line is fine.
std::string parseLine(std::string_view command, std::string_view argument, ScriptStep* step) {
    std::vector<uint8_t> bytes;
    if (command == "send-hex" || command == "send-frame") {
        if (!parseHex(argument, &bytes)) return "bad hex bytes";
    } else if (command == "send-text" || command == "send-frame-text") {
        if (!parseEscapedText(argument, &bytes)) return "bad escape in text";
    } else if (command == "wait-bytes" || command == "sleep") {
        if (!parseCount(argument, &step->amount)) return "expected a number";
        step->kind = command == "sleep" ? ScriptStep::Kind::Sleep : ScriptStep::Kind::WaitBytes;
        return {};
    } else if (command == "close") {
        if (!argument.empty()) return "close takes nothing";
        step->kind = ScriptStep::Kind::Close;
        return {};
    } else {
        return "unknown step \"" + std::string(command) + "\"";
    }
    step->kind = ScriptStep::Kind::Send;
    if (command == "send-frame" || command == "send-frame-text") {
        if (!buildFrame(bytes, &step->bytes)) return "frame payload too long";
    } else {
        step->bytes = std::move(bytes);
    }
    return {};
}

}  // namespace

bool parseScript(std::string_view text, std::vector<ScriptStep>* steps, std::string* error) {
    steps->clear();
    size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty() || line.front() == '#') continue;
        const size_t blank = line.find(' ');
        const std::string_view command = line.substr(0, blank);
        const std::string_view argument = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
        ScriptStep step;
        const std::string problem = parseLine(command, argument, &step);
        if (!problem.empty()) {
            *error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
        steps->push_back(std::move(step));
    }
    return true;
}

}  // namespace test_server
