#include "plugin/streamdeck/StreamDeckManager.h"

#include "plugin/base/Logging.h"
#include "plugin/base/PluginSettings.h"

#include "common/Clock.h"
#include "common/LinkMessage.h"
#include "common/LinkProtocol.h"

#include <chrono>
#include <thread>

namespace {
constexpr char kDefaultImageName[] = "none.png";
constexpr char kDefaultImageBase64[] =
    "iVBORw0KGgoAAAANSUhEUgAAAIAAAACAAQMAAAD58POIAAAAAXNSR0IArs4c6QAAAARnQU1BAACxjwv8YQUAAAADUExURQAAAKd6PdoA"
    "AAAJ"
    "cEhZcwAADsMAAA7DAcdvqGQAAAAZSURBVEjH7cExAQAAAMKg9U9tCy8gAICrGgiAAAHSium8AAAAAElFTkSuQmCC";
constexpr char kDefaultImageUuid[] = "none.png_21fac15d7f111ab8f73af7a1822deb66";
constexpr int64_t kUpdatePeriodMs = 50;
constexpr int64_t kFinalFlushMs = 5000;

StreamDeckManager*& instance() {
    static StreamDeckManager* manager = nullptr;
    return manager;
}
} // namespace

StreamDeckManager::StreamDeckManager() : timings(StreamDeckLinkTimings::fromEnvironment()) {
    delete instance();
    instance() = this;
    defaultImage.Name = kDefaultImageName;
    defaultImage.Base64 = kDefaultImageBase64;
    defaultImage.UUID = kDefaultImageUuid;
    link.keepAlivePeriod = timings.keepAliveMs;
    link.heartbeatPeriod = timings.heartbeatMs;
    if (!GlobalSettings().disableStreamDeck) {
        startLink();
    }
}

StreamDeckManager::~StreamDeckManager() {
    try {
        letGoOfHeldInput();
        resetAllDeviceContexts();
        flushOutgoing();
        // The thread sends what it can of the last frames before it sees the stop.
        const int64_t deadline = getElapsedMilliSeconds() + kFinalFlushMs;
        while (link.isRunning() && link.socketConnected && !link.framedSends.empty() &&
               getElapsedMilliSeconds() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        link.stop();
    } catch (const std::exception& e) {
        logMessage("[ERROR] Stream Deck manager end: %s", e.what());
    }
    if (instance() == this) {
        instance() = nullptr;
    }
}

StreamDeckManager* StreamDeckManager::getInstance() {
    if (instance() == nullptr) {
        new StreamDeckManager();
    }
    return instance();
}

bool StreamDeckManager::exists() {
    return instance() != nullptr;
}

void StreamDeckManager::destroyInstance() {
    delete instance();
}

void StreamDeckManager::startLink() {
    queueText(LinkText::Hello);
    DebugLog("Sending Hello");
    link.port = timings.port;
    link.start();
}

void StreamDeckManager::stopLink() {
    forgetAllContexts();
    link.stop();
    outgoingTexts.clear();
    welcomeQueuedFor = kNoConnection;
    if (connected) {
        connected = false;
        logMessage("Stream Deck support disabled, disconnected from Stream Deck");
    }
}

void StreamDeckManager::poll() {
    fullRefresh = false;
    receiveTexts();
    reportDroppedSteps(false);
    const int64_t now = getElapsedMilliSeconds();
    detectSilence(now);
    runOneCommandRequest();
    flushOutgoing();
    if (connected) {
        runUpdatePass(now);
    }
    configuration.tick();
}

void StreamDeckManager::dropQueuedInput() {
    // Input is taken again however the handling ends.
    struct DropsInputScope {
        explicit DropsInputScope(bool& flag) : flag_(flag) { flag_ = true; }
        ~DropsInputScope() { flag_ = false; }
        bool& flag_;
    } scope(dropsInput);
    receiveTexts();
    flushOutgoing();
}

void StreamDeckManager::readWhatHasArrived() {
    // Bounds the wait of X-Plane's thread should the link's thread be held up (a companion that
    // does not read what it is sent).
    constexpr std::chrono::milliseconds kLongestWait{500};
    if (!link.readWhatHasArrived(kLongestWait)) {
        logMessage("[WARNING] The Stream Deck link did not answer in time: a key pressed while Tovenal "
                   "was disabled may still act");
    }
}

// The texts that came before a close are handled before the close.
void StreamDeckManager::receiveTexts() {
    const uint32_t closed = link.closedConnection.load();
    ReceivedText received;
    while (link.receivedTexts.tryPop(received)) {
        handleReceivedText(received);
    }
    if (connected && closed != 0 && closed == helloConnection) {
        onConnectionClosed();
    }
}

// A companion that closed its connection is gone at once: nothing its keys held waits for the
// silence limit.
void StreamDeckManager::onConnectionClosed() {
    connected = false;
    forgetAllContexts();
    logMessage("The Stream Deck companion closed the connection, disconnected from Stream Deck");
}

void StreamDeckManager::handleReceivedText(const ReceivedText& received) {
    lastReceive = getElapsedMilliSeconds();
    if (received.text == LinkText::Hello) {
        onHello(received.connection);
    } else if (received.text != LinkText::Heartbeat) {
        dispatchMessage(received.text);
    }
}

// A "{Hello}" that waited here while its connection ended, was dropped at the silence limit or was
// replaced (the plugin disabled, X-Plane stalled) asks nothing any more: the companion greets a
// new connection on it, and a "{Welcome}" for the old one would go out on the new one as an answer
// to a "{Hello}" of its own.
bool StreamDeckManager::isStaleConnection(uint32_t connection) const {
    return connection != link.connectionCount ||
           (connection != 0 && (connection == link.closedConnection || connection == link.droppedConnection));
}

void StreamDeckManager::onHello(uint32_t connection) {
    if (isStaleConnection(connection)) {
        return;
    }
    // The "{Hello}" of a new connection: a companion that came back before the silence limit
    // cannot release what was held through the old one, and sends all its contexts again after
    // the "{Welcome}". The second "{Hello}" of one handshake changes nothing.
    const bool newConnection = connection != helloConnection;
    if (newConnection) {
        helloConnection = connection;
        forgetAllContexts();
    }
    // Both ends say Hello at the start, so two usually cross: one connection, one line.
    if (newConnection || !connected) {
        logMessage("Connected to Stream Deck");
    }
    connected = true;
    fullRefresh = true;
    sentImages.clear();
    layoutCache.clear();
    // A "{Welcome}" not yet framed answers every "{Hello}" of its connection that came before it.
    if (welcomeQueuedFor != connection) {
        welcomeQueuedFor = connection;
        queueText(LinkText::Welcome);
    }
    DebugLog("Got Hello");
}

// The connection goes with the link: a companion that stalled past the limit reads, once it runs
// again, the heartbeats sent before it, and would count the link up on a connection that no longer
// knows its contexts. It sees the end instead, and greets the new connection at once.
void StreamDeckManager::detectSilence(int64_t now) {
    if (now - lastReceive <= timings.silenceMs || !connected) {
        return;
    }
    connected = false;
    link.dropConnection(helloConnection);
    forgetAllContexts();
    logMessage("No heartbeat in %lld seconds, diconnected from Stream Deck",
               static_cast<long long>(timings.silenceMs / 1000));
}

void StreamDeckManager::forgetAllContexts() {
    // The companion that turned the dials is gone: their step in progress ends, the rest are dropped.
    letGoOfHeldInput();
    for (auto& [id, device] : devices) {
        for (const auto& [name, context] : device.contexts) {
            letGoOfContextPress(context);
        }
        device.contexts.clear();
    }
}

void StreamDeckManager::letGoOfContextPress(const StreamDeckContext& context) {
    configuration.presses.letGo(context.pressPlace());
}

bool StreamDeckManager::queueCommandStep(XPLMCommandRef command, bool once) {
    const size_t needed = once ? 1 : 2;
    if (commandRequests.size() + needed > kMaxCommandRequests) {
        ++droppedSteps;
        return false;
    }
    if (once) {
        commandRequests.push_back({command, 0, true});
    } else {
        commandRequests.push_back({command, 0, false});
        commandRequests.push_back({command, 2, false});
    }
    return true;
}

// One line per burst: thousands of turns taken at once after an X-Plane stall must not flood the
// log. The burst ends with the first poll that dropped no more, or when the queue is dropped.
void StreamDeckManager::reportDroppedSteps(bool burstEnded) {
    if (droppedSteps == 0 || (!burstEnded && droppedSteps != droppedStepsAtLastPoll)) {
        droppedStepsAtLastPoll = droppedSteps;
        return;
    }
    logMessage("[WARNING] Stream Deck command queue was full, %zu dial step(s) were dropped", droppedSteps);
    droppedSteps = 0;
    droppedStepsAtLastPoll = 0;
}

void StreamDeckManager::runOneCommandRequest() {
    if (commandRequests.empty()) {
        return;
    }
    const CommandRequest request = commandRequests.front();
    commandRequests.pop_front();
    if (request.once) {
        XPLMCommandOnce(request.command);
    } else if (request.phase == 0) {
        beginStep(request.command);
    } else {
        stepHold.letGo();
    }
}

// The step holds its command with every other press that holds it (HeldCommands.h): it adds
// nothing to a command held already, and its end lets go only of its own hold.
void StreamDeckManager::beginStep(XPLMCommandRef command) {
    CommandHold begun(command, CommandHold::kContinuous);
    // The begin may have run a command that let go of held input and dropped the step's end: the
    // hold then ends here.
    if (!commandRequests.empty() && !commandRequests.front().once && commandRequests.front().phase == 2) {
        stepHold = std::move(begun);
    }
}

void StreamDeckManager::letGoOfHeldInput() {
    // A dial held across it fires no long press later, and no release runs anything.
    configuration.letGoOfPresses();
    commandRequests.clear();
    stepHold.letGo();
    reportDroppedSteps(true);
}

void StreamDeckManager::runUpdatePass(int64_t now) {
    if (!fullRefresh && now - lastUpdate <= kUpdatePeriodMs) {
        return;
    }
    updateContexts(fullRefresh);
    lastUpdate = now;
}

bool StreamDeckManager::queueText(const std::string& text) {
    outgoingTexts.push_back(text);
    return false;
}

void StreamDeckManager::sendMessage(const nlohmann::json& message) {
    if (connected) {
        queueText(linkMessageText(message));
    }
}

void StreamDeckManager::flushOutgoing() {
    while (!outgoingTexts.empty()) {
        const std::string error = link.queueFramed(outgoingTexts.front());
        if (!error.empty()) {
            logMessage("%s ,Message was:\n%s", error.c_str(), outgoingTexts.front().c_str());
        }
        outgoingTexts.pop_front();
    }
    welcomeQueuedFor = kNoConnection;
    // Told after the texts, so that the heartbeat never overtakes the "{Welcome}" of its handshake.
    link.heartbeatConnection = connected ? helloConnection : 0;
}

void StreamDeckManager::requestFullRefresh() {
    sentImages.clear();
    layoutCache.clear();
    fullRefresh = true;
}

// A press held on the context keeps what it began: its own release ends it.
void StreamDeckManager::resetContext(StreamDeckContext& context) {
    sendMessage({{LinkMember::Message, LinkKind::ResetContext}, {LinkMember::Context, context.context}});
    context.bound = 0;
    context.lastTitle.clear();
    context.lastLayoutUuid.clear();
    context.lastImageId = -1;
}

void StreamDeckManager::alertContext(const std::string& context) {
    sendMessage({{LinkMember::Message, LinkKind::AlertContext}, {LinkMember::Context, context}});
}

void StreamDeckManager::alertDialContexts(const std::string& keyName) {
    for (const auto& [id, device] : devices) {
        for (const auto& [name, context] : device.contexts) {
            if (context.kind == StreamDeckContext::kDial && context.keyName == keyName) {
                alertContext(name);
            }
        }
    }
}

void StreamDeckManager::resetAllDeviceContexts() {
    for (auto& [id, device] : devices) {
        for (auto& [name, context] : device.contexts) {
            resetContext(context);
        }
    }
}

bool StreamDeckManager::findContextIndex(const std::string& context, int& index) {
    index = -1;
    for (const auto& [id, device] : devices) {
        const auto found = device.contexts.find(context);
        if (found == device.contexts.end()) {
            continue;
        }
        const bool dial = found->second.kind == StreamDeckContext::kDial;
        const auto& names = dial ? configuration.multiEncoderIndexByName : configuration.keyIndexByName;
        const auto bound = names.find(found->second.keyName);
        if (bound == names.end()) {
            return false;
        }
        index = bound->second;
        return true;
    }
    return false;
}

void StreamDeckManager::noteActivity(const std::string& context) {
    if (!GlobalSettings().activity || (isFormulaEditorShown && isFormulaEditorShown())) {
        return;
    }
    int index = -1;
    if (!findContextIndex(context, index)) {
        return;
    }
    for (const auto& [id, device] : devices) {
        const auto found = device.contexts.find(context);
        if (found == device.contexts.end()) {
            continue;
        }
        if (found->second.kind == StreamDeckContext::kDial) {
            configuration.selectedMultiEncoder = index;
            activityEncoderPending = true;
        } else {
            configuration.selectedKey = index;
            activityKeyPending = true;
        }
        return;
    }
}

std::vector<ExpressiveCommand*> StreamDeckManager::getExpressiveCommands() {
    std::vector<ExpressiveCommand*> commands;
    commands.reserve(configuration.expressiveCommands.size());
    for (ExpressiveCommand& command : configuration.expressiveCommands) {
        commands.push_back(&command);
    }
    return commands;
}
