#pragma once
// Test-server scripts: one step a line, '#' starts a comment line.
//   send-hex 01 02 ff        raw bytes
//   send-text *look\r        raw bytes as text (\r \n \t \0 \\ \xNN)
//   send-frame 41 42         one frame with that payload
//   send-frame-text Hello\r  one frame with that text as payload
//   wait-bytes 10            until the client has sent 10 bytes in all
//   sleep 50                 milliseconds
//   close                    close the client's connection
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_server {

struct ScriptStep {
    enum class Kind { Send, WaitBytes, Sleep, Close };
    Kind kind = Kind::Send;
    std::vector<uint8_t> bytes;  // Send: the bytes as they go on the wire
    uint64_t amount = 0;         // WaitBytes: total bytes; Sleep: milliseconds
};

// False with "line N: ..." in *error on the first bad line.
bool parseScript(std::string_view text, std::vector<ScriptStep>* steps, std::string* error);

}  // namespace test_server
