// Children are spawned, not forked through a shell; a detached thread waits
// for each one so that it leaves no zombie behind.
#include "platform/process_spawn.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

// Splits a command line into words and starts the first as a program that inherits this process's
// environment. The caller gets the result of the spawn alone, since the exit status is read and
// dropped on a detached thread.
extern char** environ;

namespace platform {

std::vector<std::string> SplitCommandLine(const char* command) {
    std::vector<std::string> words;
    if (!command) return words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char* c = command; *c; ++c) {
        if (*c == '"') {
            quoted = !quoted;
            // Marks a word even if nothing follows, so "" yields an empty one; a"b c"d becomes the
            // single word ab cd.
            inWord = true;
        } else if (!quoted && (*c == ' ' || *c == '\t')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += *c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

bool StartProgram(const char* command) {
    std::vector<std::string> words = SplitCommandLine(command);
    if (words.empty() || words[0].empty()) return false;
    std::vector<char*> argv;
    // These pointers reach into words, which must stay unchanged until the spawn returns.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    std::thread([child] {
        int status = 0;
        // A signal can interrupt the wait, so only EINTR repeats it.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace platform
