#pragma once
#include "SD-Tovenal/ComBase.h"

#include "common/LinkFraming.h"
#include "platform/net/TcpServer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The companion's TCP server on 127.0.0.1: one plugin at a time. Its thread deframes what clients
// send into receivedFrames (waking the manager), each frame with the number of its connection,
// sends framesToSend and the BEL keep-alive, and waits on the sockets in between, so an idle link
// costs no CPU. A frame the handler takes at once (returns true) on the server's thread does not
// go to receivedFrames.
// Until a client completes the handshake, up to kMaxWaitingClients are served at once, each held
// by the handshake time on its own: a program holding idle connections open cannot keep the plugin
// waiting. Beyond that many the oldest is dropped to make room for the newest. Until it answers
// our "{Hello}" a client is heard only in the handshake's texts, each at most
// kLinkMaxHandshakeFrameBytes long: its other frames are dropped, and a longer one drops the
// client. So a waiting client costs at most that much, whatever it sends.
// The first client whose answer is read is the one linked; while it lasts no other is taken, and
// the others wait unread, as in the listen queue. When it ends, or falls silent and is unlinked,
// they are served again, each with a fresh handshake time; an answer to our "{Hello}" that waited
// meanwhile counts, and one that came too late is greeted again.
// A frame to send goes to the linked client alone: out at once on the sender's thread when nothing
// waits before it and the socket takes it without waiting; the rest waits on framesToSend for the
// server's thread. A client that sends more frames than receivedFrames holds is dropped.
// Clients are numbered from 1 upwards (0 is no client); what waits to be sent when one ends is
// dropped, and a frame sent to one client never reaches the next.
class ComServer : public ComBase {
  public:
    using FrameHandler = std::function<bool(const ReceivedFrame& frame)>;
    static constexpr size_t kMaxWaitingClients = 16;

    ComServer(int32_t keepAliveInterval, int64_t handshakeMs, WakeSignal& receiveWake,
              FrameHandler handleAtOnce = {});
    ~ComServer();

    // Opens the server (port 0 takes a free one) and starts its thread; false when the port
    // cannot be opened, and it may be tried again.
    bool start(uint16_t port);
    bool isListening() const { return tcpServer != nullptr; }
    // Ends the thread, closes the server and empties both queues.
    void stop();
    uint16_t port() const;
    // Frames the text for the linked client alone: false (nothing queued) when that client is not
    // the linked one. error as addMsg returns it.
    bool sendTo(uint32_t client, const std::string& text, std::string& error);
    // Says "{Hello}" to that client; the frames it sends from then on carry afterHello. False when
    // it is no longer served.
    bool sendHello(uint32_t client);
    // The client answered our "{Hello}": it is the linked one, and the handshake time no longer
    // holds it. False when it is no longer served, or another client is linked or answered first:
    // then it is greeted again once its turn comes.
    bool handshakeCompleted(uint32_t client);
    // The clients served now that no "{Hello}" went to yet, oldest first.
    std::vector<uint32_t> clientsToGreet() const;
    // The linked client fell silent: it is no longer linked and waits, with a fresh handshake time,
    // for a "{Hello}" of its own, beside the others that are served again.
    void unlink(uint32_t client);
    bool isServed(uint32_t client) const;
    // True once after a client ended (closed, failed or dropped).
    bool takeEndedClient() { return clientEnded.exchange(false); }

  protected:
    void queueFrame(std::string frame) override;

  private:
    // The server thread's own record of a client.
    struct Client {
        std::unique_ptr<TcpSocket> socket;
        uint32_t number = 0;
        int64_t acceptedAt = 0;
        std::string early; // what it sent before it was served: no answer to a "{Hello}" of ours
        LinkDeframer deframer{kLinkMaxHandshakeFrameBytes};
        bool oversizedLogged = false;
        bool ignoredLogged = false;
        bool held = false;      // waits unread while another client is linked
        bool wasLinked = false; // linked when last served
    };
    // What other threads may see of a served client, guarded by clientMutex.
    struct Served {
        TcpSocket* socket = nullptr;
        bool greeted = false;
        bool answered = false; // its answer to our "{Hello}" was read first: it is to be linked
        bool dropped = false;  // to be closed by the server thread
    };

    void run();
    void acceptClients();
    void addClient(std::unique_ptr<TcpSocket> socket);
    void dropOldestWaitingClient();
    // One round of a client's reading and writing; false when it ended or is dropped. Sets
    // received when it brought bytes.
    bool serveOnce(Client& client, int64_t& lastKeepAlive, bool& received);
    bool readFrom(Client& client, bool afterHello, const std::string& bytes);
    // Before it answered, the client's frames other than the handshake's are dropped: false for them.
    bool takeBeforeAnswer(Client& client, const std::string& text);
    // Its answer counts when none is linked and no other answered first.
    void noteAnswer(uint32_t client);
    bool hasAnswered(uint32_t client) const;
    bool answeredBeforeLocked(uint32_t client) const;
    void endClient(const Client& client);
    bool isLinked(uint32_t client) const;
    // False when another client is linked: it waits unread. Serves it again once that one ended.
    bool takeTurn(Client& client);
    bool isDropped(uint32_t client) const;
    bool isGreeted(uint32_t client) const;
    void waitForWork(int64_t lastKeepAlive);
    // Queues the texts for the manager; false when receivedFrames is full.
    bool deliver(uint32_t client, bool afterHello, std::vector<std::string>& texts);
    void sendQueuedFrames(TcpSocket& client);
    int waitTimeout(int64_t lastKeepAlive) const;

    const int64_t handshakeMs;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> clientEnded{false};
    std::thread serverThread;
    std::unique_ptr<TcpServer> tcpServer;
    std::atomic<uint16_t> boundPort{0};
    WakeSignal& receiveWake;
    const FrameHandler handleAtOnce;
    std::vector<Client> clients; // the server thread's, oldest first
    uint32_t clientCount = 0;    // the server thread's
    bool crowdLogged = false;    // the server thread's: one line until the next handshake
    // Taken before sendMutex: a frame for a client is queued only while that client is linked.
    mutable std::mutex clientMutex;
    std::map<uint32_t, Served> served; // guarded by clientMutex
    uint32_t linkedNumber = 0;         // guarded by clientMutex
    std::mutex sendMutex;              // one sender on a socket at a time, whole frames only
    TcpSocket* linked = nullptr;       // guarded by sendMutex
};
