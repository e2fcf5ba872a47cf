#pragma once
#include "common/LinkProtocol.h"
#include "common/ThreadSafeQueue.h"
#include "platform/net/WakeSignal.h"
#include "plugin/streamdeck/ReceivedTextQueue.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LinkDeframer;
class TcpClient;

// The plugin's end of the TCP link to SD-Tovenal, below the level of messages: one network thread
// owns the socket, connects to "localhost" and reconnects after every failure, deframes what
// arrives into receivedTexts, each with the number of its connection, sends framedSends, the BEL
// keep-alive and the "{Heartbeat}". The main thread frames texts with queueFramed, drains
// receivedTexts, says on which connection the handshake is done and notes every X-Plane frame. The
// heartbeat goes while X-Plane runs frames, whatever they wait for (a load delay), and stops when
// X-Plane stalls, so the companion notices. The thread waits on the socket and on a wake-up given
// by queueFramed and stop, so queued frames leave at once and an idle link costs no CPU. The port
// and periods may be changed before start.
// A companion that sends more than receivedTexts holds (nothing handles them while the plugin is
// disabled) has its connection closed, with one line: what it sends next would be lost piecemeal,
// a key's release among it, while a closed connection ends everything held on it at once.
class StreamDeckLink {
  public:
    StreamDeckLink();
    ~StreamDeckLink();
    StreamDeckLink(const StreamDeckLink&) = delete;
    StreamDeckLink& operator=(const StreamDeckLink&) = delete;

    // Starts a network thread when none runs.
    void start();
    // Ends the thread and empties both queues.
    void stop();
    bool isRunning() const { return thread != nullptr; }
    // Appends STX text ETX to framedSends. Returns "Message has invalid characters" when the text
    // holds STX, ETX or BEL (the frame is queued all the same), else an empty text.
    std::string queueFramed(const std::string& text);
    // The network thread's body; returns once stopRequested is seen.
    void run();
    // From the main thread: has the network thread read everything the companion had sent by the
    // call, which may still wait in the socket, into receivedTexts. True once it has; false when the
    // thread did not answer within the limit. With no thread running, nothing waits: true.
    bool readWhatHasArrived(std::chrono::milliseconds limit);
    // From the main thread, at the start of every X-Plane frame (getElapsedMilliSeconds).
    void noteFrame(int64_t now) { lastFrame = now; }
    // While not allowed, the thread keeps the connection it has but opens no other once it ends:
    // no one answers the companion's "{Hello}" on a new one.
    void allowReconnection(bool allowed);
    // From the main thread: the link on that connection counts as lost. The thread closes it, when
    // it is still the one it has, and connects again as after any other end; until then, what
    // still comes on it is stale.
    void dropConnection(uint32_t connection);

    ReceivedTextQueue receivedTexts;
    int32_t keepAlivePeriod = kLinkKeepAliveMs;
    ThreadSafeQueue<std::string> framedSends;
    std::chrono::steady_clock::time_point startTime;
    std::atomic<bool> stopRequested{false};
    std::unique_ptr<std::thread> thread;
    uint16_t port = kLinkPort;
    std::atomic<bool> socketConnected{false};
    // Counts the connections made, so that the main thread can tell a new one.
    std::atomic<uint32_t> connectionCount{0};
    // The number of the last connection the companion closed (or that failed); 0 none.
    std::atomic<uint32_t> closedConnection{0};
    // The connection the main thread counts the link as up on, which gets the heartbeat; 0 none.
    std::atomic<uint32_t> heartbeatConnection{0};
    // The connection the main thread dropped; 0 none.
    std::atomic<uint32_t> droppedConnection{0};
    int64_t heartbeatPeriod = kLinkHeartbeatMs;
    // For tests: the thread reads only for readWhatHasArrived, as a thread held up elsewhere would
    // leave what arrived in the socket until then.
    std::atomic<bool> readsOnlyWhenAsked{false};
    std::atomic<bool> reconnects{true};

  private:
    void serve(TcpClient& client, LinkDeframer& deframer, int64_t& lastKeepAlive);
    void receive(TcpClient& client, LinkDeframer& deframer, bool& received, bool asked = false);
    void queueReceived(std::vector<std::string>& texts);
    void noteConnectionEnded();
    uint64_t lastReadRequest();
    void readEverythingArrived(TcpClient& client, LinkDeframer& deframer);
    void answerReadRequests(uint64_t upTo);
    void sendQueuedFrames(TcpClient& client, LinkDeframer& deframer);
    void sendHeartbeatWhenDue(TcpClient& client);
    int64_t elapsedMilliseconds() const;
    int waitTimeout(int64_t lastKeepAlive) const;

    WakeSignal wake;
    std::atomic<int64_t> lastFrame{INT64_MIN};
    int64_t lastHeartbeat = 0; // the network thread's own
    // readWhatHasArrived's requests, counted by the main thread and answered by the network thread.
    std::mutex readMutex;
    std::condition_variable readAnswered;
    uint64_t readsAsked = 0;
    uint64_t readsDone = 0;
};
