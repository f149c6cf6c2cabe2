// The scripted test server: listens on 127.0.0.1, prints its port, takes one
// client, records every byte the client sends and plays a script to it (its
// steps are listed in script.h).
//
//   morrowfen_test_server [--port N] [--record FILE] [--script FILE] [--lifetime SECONDS]
//
// Prints the port on the first line of standard output, then "accepted" when
// the client has connected. Ends when the script closes the link or, after
// the script, when the client closes it; with --lifetime, after that many
// seconds whatever happens (exit status 2).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/platform.h"
#include "tools/test_server/loopback_peer.h"
#include "tools/test_server/script.h"

using namespace test_server;

namespace {

constexpr int kUsage = 64;
constexpr int kLifetimeOver = 2;

struct Options {
    long port = 0;
    std::string recordPath;
    std::string scriptPath;
    long lifetimeSeconds = 0;
};

bool parseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        char* end = nullptr;
        if (name == "--port") {
            options->port = std::strtol(value, &end, 10);
            if (*end || options->port < 0 || options->port > 65535) return false;
        } else if (name == "--lifetime") {
            options->lifetimeSeconds = std::strtol(value, &end, 10);
            if (*end || options->lifetimeSeconds < 0) return false;
        } else if (name == "--record") {
            options->recordPath = value;
        } else if (name == "--script") {
            options->scriptPath = value;
        } else {
            return false;
        }
    }
    return true;
}

class Server : public ScriptLink {
public:
    explicit Server(long lifetimeSeconds) : lifetimeMs_(lifetimeSeconds * 1000), start_(platform::GetTickCount()) {}

    LoopbackPeer peer;

    // Milliseconds left before the lifetime ends; a large number without one.
    int32_t leftMs() const {
        if (lifetimeMs_ <= 0) return 1 << 30;
        const long left = lifetimeMs_ - long(platform::GetTickCount() - start_);
        return left > 0 ? int32_t(left) : 0;
    }

    [[noreturn]] void endOfLifetime() {
        std::fprintf(stderr, "test server: lifetime over\n");
        std::exit(kLifetimeOver);
    }

    void acceptClient() {
        while (!peer.accept(250))
            if (leftMs() == 0) endOfLifetime();
        std::printf("accepted\n");
        std::fflush(stdout);
    }

    // A script of sends alone, repeated, must still end with the lifetime.
    void send(const std::vector<uint8_t>& bytes) override {
        if (leftMs() == 0) endOfLifetime();
        // Once is enough: a long script goes on sending after the client left.
        if (!peer.send(bytes) && !toldClientGone_) {
            std::fprintf(stderr, "test server: the client is gone\n");
            toldClientGone_ = true;
        }
    }

    const std::vector<uint8_t>& received() const override { return peer.received(); }

    bool receiveMore() override {
        if (leftMs() == 0) endOfLifetime();
        peer.receiveSome(std::min(leftMs(), 250));
        return !peer.clientClosed();
    }

    // Keeps recording for ms milliseconds.
    void sleep(uint64_t ms) override {
        const platform::DWORD start = platform::GetTickCount();
        for (;;) {
            const uint64_t done = platform::GetTickCount() - start;
            if (done >= ms) return;
            if (leftMs() == 0) endOfLifetime();
            const uint64_t wait = std::min<uint64_t>({ms - done, uint64_t(leftMs()), 250});
            if (!peer.receiveSome(int32_t(wait)) && peer.clientClosed()) platform::Sleep(platform::DWORD(wait));
        }
    }

    uint64_t milliseconds() const override {
        return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    }

    void close() override {
        // Take what is pending first: closing over unread bytes would reset the link.
        while (peer.receiveSome(0)) {
        }
        peer.closeClient();
    }

    void recordUntilClosed() {
        while (receiveMore()) {
        }
    }

private:
    long lifetimeMs_;
    platform::DWORD start_;
    bool toldClientGone_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: %s [--port N] [--record FILE] [--script FILE] [--lifetime SECONDS]\n",
                     argc > 0 ? argv[0] : "morrowfen_test_server");
        return kUsage;
    }

    std::vector<ScriptStep> steps;
    if (!options.scriptPath.empty()) {
        std::ifstream file(options.scriptPath, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "test server: can't read %s\n", options.scriptPath.c_str());
            return kUsage;
        }
        std::stringstream text;
        text << file.rdbuf();
        std::string error;
        if (!parseScript(text.str(), &steps, &error)) {
            std::fprintf(stderr, "test server: %s: %s\n", options.scriptPath.c_str(), error.c_str());
            return kUsage;
        }
    }

    FILE* record = nullptr;
    if (!options.recordPath.empty()) {
        record = std::fopen(options.recordPath.c_str(), "wb");
        if (!record) {
            std::fprintf(stderr, "test server: can't write %s\n", options.recordPath.c_str());
            return kUsage;
        }
    }

    Server server(options.lifetimeSeconds);
    server.peer.onReceive = [record](const uint8_t* data, size_t length) {
        if (!record) return;
        std::fwrite(data, 1, length, record);
        std::fflush(record);
    };
    if (!server.peer.listen(uint16_t(options.port))) {
        std::fprintf(stderr, "test server: can't listen on 127.0.0.1:%ld\n", options.port);
        return 1;
    }
    std::printf("%u\n", unsigned(server.peer.port()));
    std::fflush(stdout);

    server.acceptClient();
    if (!playScript(steps, server)) server.recordUntilClosed();
    if (record) std::fclose(record);
    return 0;
}
