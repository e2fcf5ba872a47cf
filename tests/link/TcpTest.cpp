/*
 * Exercises the socket layer on the loopback interface. Pair opens a server on a port the system
 * picks, connects a TcpClient by host name, waits until the server is readable and then accepts,
 * so each TcpSocket test starts from two connected ends. receiveAll collects bytes until a size is
 * reached or a 2-second wait finds nothing, and leaves any shortfall for the comparison to catch.
 * The tests cover listening, port conflicts, failed connects, self-connection, partial and
 * cancelled sends, closed peers and waking a wait.
 */
#include "platform/net/SocketError.h"
#include "platform/net/TcpClient.h"
#include "platform/net/TcpServer.h"
#include "platform/net/TcpSocket.h"
#include "platform/net/WakeSignal.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
// A connected pair: the server's side and the client.
struct Pair {
    // Port 0 lets the system choose a free port, which port() then reports.
    TcpServer server{0};
    std::unique_ptr<TcpClient> client;
    std::unique_ptr<TcpSocket> accepted;

    Pair() {
        EXPECT_TRUE(server.open());
        client = std::make_unique<TcpClient>("localhost", server.port());
        EXPECT_TRUE(client->open(1000));
        // The accept comes after a readable wait because acceptNewClient answers null at once when
        // no client is waiting.
        EXPECT_EQ(server.waitForClient(1000, nullptr), TcpSocket::WaitResult::Readable);
        accepted = server.acceptNewClient();
        EXPECT_NE(accepted, nullptr);
    }
};

std::string receiveAll(TcpSocket& socket, size_t size) {
    std::string bytes;
    while (bytes.size() < size) {
        if (socket.waitReadable(2000, nullptr) != TcpSocket::WaitResult::Readable) {
            break;
        }
        bytes += socket.receive(100000);
    }
    return bytes;
}
} // namespace

TEST(TcpServer, ListensOnLoopbackOnlyAndAcceptsWithoutBlocking) {
    TcpServer server(0);
    ASSERT_TRUE(server.open());
    EXPECT_NE(server.port(), 0);
    EXPECT_EQ(server.acceptNewClient(), nullptr) << "no client waits";

    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    TcpClient client("127.0.0.1", server.port());
    ASSERT_TRUE(client.open(1000));
    ASSERT_EQ(server.waitForClient(1000, nullptr), TcpSocket::WaitResult::Readable);
    auto accepted = server.acceptNewClient();
    ASSERT_NE(accepted, nullptr);
    ASSERT_EQ(getsockname(accepted->fd(), reinterpret_cast<sockaddr*>(&bound), &length), 0);
    // getsockname on the accepted socket gives the address the server is bound to; ntohl puts it
    // in host order to compare with INADDR_LOOPBACK.
    EXPECT_EQ(ntohl(bound.sin_addr.s_addr), INADDR_LOOPBACK);
}

TEST(TcpServer, ATakenPortCannotBeOpenedTwice) {
    TcpServer first(0);
    ASSERT_TRUE(first.open());
    TcpServer second(first.port());
    EXPECT_FALSE(second.open());
}

TEST(TcpClient, RefusedOrUnresolvableConnectionsFail) {
    TcpServer server(0);
    ASSERT_TRUE(server.open());
    const uint16_t port = server.port();
    // Closing the server leaves a port on which nothing listens, so the 50 ms connect is refused.
    server.close();
    TcpClient client("localhost", port);
    EXPECT_FALSE(client.open(50));
    EXPECT_FALSE(client.isOpen());
    try {
        TcpClient nowhere("no-such-host.invalid", port);
        FAIL() << "an unresolvable host must throw";
    } catch (const SocketError& e) {
        EXPECT_NE(std::string(e.what()).find("' is an invalid host ip "), std::string::npos);
    }
}

TEST(TcpSocket, ASocketThatCalledItsOwnPortIsConnectedToItself) {
    // What happens when a client's automatic port equals the port it calls: forced here by
    // binding the port first.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding to port 0 gets an automatic port, getsockname writes it back into address, and
    // connecting to that same address joins the socket to itself.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
    EXPECT_TRUE(isConnectedToItself(fd));
    ::close(fd);

    Pair pair;
    EXPECT_FALSE(isConnectedToItself(pair.accepted->fd()));
}

TEST(TcpSocket, ReceiveReturnsAtOnceAndSendDeliversEverything) {
    Pair pair;
    EXPECT_EQ(pair.client->receive(100), "") << "nothing came";
    std::string big(3 * 1024 * 1024, 'x');
    // A single different byte makes a shifted, lost or repeated chunk fail the comparison.
    big[12345] = 'y';
    // The send runs on its own thread so that it can wait for the reader without blocking the
    // test.
    std::thread sender([&] { pair.client->send(big); });
    EXPECT_EQ(receiveAll(*pair.accepted, big.size()), big);
    sender.join();
}

TEST(TcpSocket, ASendWithoutWaitingStopsWhereTheWindowIsFullAndTheRestFollows) {
    Pair pair;
    std::string big(16 * 1024 * 1024, 'x');
    big[7] = 'y';
    big[big.size() - 3] = 'z';
    const size_t taken = pair.accepted->sendWithoutWaiting(big);
    EXPECT_GT(taken, 0u);
    EXPECT_LT(taken, big.size()) << "a peer that reads nothing cannot take 16 MB at once";
    std::atomic<bool> sendFailed{false};
    std::thread sender([&] {
        try {
            // Sending from taken onwards makes received equal big only if nothing at the boundary
            // is lost or sent twice.
            pair.accepted->send(big.substr(taken));
        } catch (const SocketError&) {
            sendFailed = true;
        }
    });
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (received.size() < big.size() && std::chrono::steady_clock::now() < deadline) {
        if (pair.client->waitReadable(100, nullptr) == TcpSocket::WaitResult::Readable) {
            received += pair.client->receive(1 << 20);
        }
    }
    sender.join();
    EXPECT_FALSE(sendFailed);
    // Comparing with == keeps a failure from printing both 16 MB strings.
    EXPECT_TRUE(received == big);
}

TEST(TcpSocket, APeerThatClosesCountsAsAFailure) {
    Pair pair;
    pair.client->close();
    EXPECT_EQ(pair.accepted->waitReadable(2000, nullptr), TcpSocket::WaitResult::Readable);
    // Once the peer has closed, receive throws SocketError rather than returning an empty string,
    // which means only that nothing came.
    EXPECT_THROW(pair.accepted->receive(100), SocketError);
    // Sending into a closed connection fails sooner or later instead of raising SIGPIPE.
    EXPECT_THROW(
        {
            for (int i = 0; i < 100; ++i) {
                // A single send can still land in the kernel's buffer before the peer's reset is
                // seen, so up to 100 sends of 64 KB are tried.
                pair.accepted->send(std::string(65536, 'z'));
            }
        },
        SocketError);
}

TEST(TcpSocket, ASendToAPeerThatTakesNothingEndsWhenCancelled) {
    Pair pair;
    std::atomic<bool> cancel{false};
    const std::string bytes(64 * 1024 * 1024, 'x');
    auto sending = std::async(std::launch::async, [&] {
        try {
            pair.client->send(bytes, &cancel);
        } catch (const SocketError& error) {
            return std::string(error.what());
        }
        return std::string("sent");
    });
    // Well before the ten seconds after which a stalled peer counts as gone.
    EXPECT_EQ(sending.wait_for(300ms), std::future_status::timeout) << "the peer reads nothing";
    // Setting the flag ends the stalled send, which throws SocketError with the text send:
    // stopped.
    cancel = true;
    ASSERT_EQ(sending.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(sending.get(), "send: stopped");
}

TEST(TcpSocket, AWaitEndsOnTheWakeSignal) {
    Pair pair;
    WakeSignal wake;
    std::thread notifier([&] {
        std::this_thread::sleep_for(20ms);
        wake.notify();
    });
    EXPECT_EQ(pair.accepted->waitReadable(60000, &wake), TcpSocket::WaitResult::Woken);
    notifier.join();
    // The previous wait used up the notice, so a 1 ms wait now times out.
    EXPECT_EQ(pair.accepted->waitReadable(1, &wake), TcpSocket::WaitResult::TimedOut);
}
