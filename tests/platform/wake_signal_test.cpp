// The wake-up an idle thread sleeps on: a raise from another thread, or data
// on a socket it watches, ends a wait that has no time limit, so these cases
// end only when the wake works.
#include "platform/wake_signal.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <thread>

using platform::Socket;
using platform::WakeSignal;

namespace {

TEST(WakeSignal, ARaiseEndsAWaitWithoutLimitFromAnyThreadAndEvenBeforeIt) {
    WakeSignal wake;
    std::thread other([&] { wake.Raise(); });
    wake.Wait(-1);
    other.join();

    // Raised before the wait, any number of times: the wait ends at once.
    wake.Raise();
    wake.Raise();
    wake.Wait(-1);
    // A raise that was cleared is forgotten: only the time limit ends this one.
    wake.Raise();
    wake.Clear();
    wake.Wait(0);
    wake.Raise();
    wake.Wait(-1);
}

TEST(WakeSignal, DataOrAClosedPeerOnAWatchedSocketEndsTheWait) {
    WakeSignal wake;
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const std::array<Socket, 2> watched{platform::kNoSocket, pair[0]};
    std::thread writer([&] {
        const char byte = 'x';
        ASSERT_EQ(write(pair[1], &byte, 1), 1);
    });
    wake.Wait(-1, watched);
    writer.join();
    char byte = 0;
    ASSERT_EQ(read(pair[0], &byte, 1), 1);

    std::thread closer([&] { close(pair[1]); });
    wake.Wait(-1, watched);
    closer.join();
    close(pair[0]);
}

}  // namespace
