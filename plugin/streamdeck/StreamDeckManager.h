#pragma once
#include "plugin/model/HeldCommands.h"
#include "plugin/model/ImageReference.h"
#include "plugin/model/ManagerBase.h"
#include "plugin/streamdeck/SDConfiguration.h"
#include "plugin/streamdeck/StreamDeckDevice.h"
#include "plugin/streamdeck/StreamDeckLink.h"
#include "plugin/streamdeck/StreamDeckLinkTimings.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The plugin's side of the Stream Deck: the link to the companion, the devices and contexts it
// announced, the protocol state, and the X-Plane commands the dials queue. Main thread only; the
// link's two queues are all it shares with the network thread. One process-wide instance, from
// the first frame that needs it to plugin stop.
class StreamDeckManager : public ManagerBase {
  public:
    // Beyond this many waiting command requests whole steps are dropped.
    static constexpr size_t kMaxCommandRequests = 4096;
    // A computer drives a handful of Stream Deck devices, each showing a few dozen keys and dials:
    // announcements beyond these come from no Stream Deck and are ignored.
    static constexpr size_t kMaxDevices = 256;
    static constexpr size_t kMaxContexts = 4096;

    StreamDeckManager();
    ~StreamDeckManager() override;
    StreamDeckManager(const StreamDeckManager&) = delete;
    StreamDeckManager& operator=(const StreamDeckManager&) = delete;

    // The instance, created on first use.
    static StreamDeckManager* getInstance();
    static bool exists();
    static void destroyInstance();

    // The per-frame work: received messages, silence, one command, flush, updates, timer. The link's
    // thread keeps the heartbeat while X-Plane runs frames (noteFrame), polled or not.
    void poll();
    // At the start of every X-Plane frame, whatever the frame then waits for.
    void noteFrame(int64_t now) { link.noteFrame(now); }
    // While no configuration may run input: the received messages are taken, but key, dial and
    // touch events are dropped, not kept for later.
    void dropQueuedInput();
    // Before an enable's drop: the link reads what the companion sent while the plugin was
    // disabled and still waits in its socket, so that the drop takes it too.
    void readWhatHasArrived();
    // While the plugin is disabled nothing answers a new connection's handshake, which the
    // companion would drop at its limit, again and again: the link keeps the connection it has but
    // makes no other until the enable.
    void holdReconnections(bool held) { link.allowReconnection(!held); }
    // The dials' begun command gets its end and their queued steps are dropped; every press made
    // on the deck or in the editor ends once, a held dial's long-press timer with it, and its
    // release runs nothing.
    void letGoOfHeldInput();
    // Appends the text to the outgoing queue; returns false.
    bool queueText(const std::string& text);
    // Queues the object as compact JSON while connected; nothing otherwise.
    void sendMessage(const nlohmann::json& message);
    // Frames every outgoing text into the link, oldest first, then tells it which connection is up.
    void flushOutgoing();
    // Queues "{Hello}" and starts the network thread on the configured port.
    void startLink();
    // Stream Deck support switched off: what the keys and dials began ends now, their queued steps
    // and what the companion sent are dropped, and the link closes. Devices stay known.
    void stopLink();
    // The next poll sends every key's title, image and layout again.
    void requestFullRefresh();
    // Every announced context gets "Reset Context" (while connected) and is unbound; a press held
    // on one ends at its own release, as the definition was at the press.
    void resetAllDeviceContexts();
    void resetContext(StreamDeckContext& context);
    void alertContext(const std::string& context);
    // Shows which key or dial the context is: the tick image on a dial, "Ident Context" else.
    void identContext(const std::string& context);
    // Sends what changed of every context's layout, image and title; everything when full.
    void updateContexts(bool full);
    // "Alert Context" to every dial context whose key name is this one.
    void alertDialContexts(const std::string& keyName);

    // One received text; a fault ends the handling of that text only.
    void dispatchMessage(const std::string& text);
    // The key or multi-encoder index bound to the context; false and -1 when none.
    bool findContextIndex(const std::string& context, int& index);
    void noteActivity(const std::string& context);

    // One rotation step: a Single command once, any other mode begin then end. Returns false
    // when the queue has no room for the whole step; one warning counts a burst of such drops.
    bool queueCommandStep(XPLMCommandRef command, bool once);

    SDConfiguration& getConfiguration() { return configuration; }
    // The configuration's own expressive commands, searched before the keypad's.
    std::vector<ExpressiveCommand*> getExpressiveCommands() override;

    bool isConnected() const { return connected; }
    StreamDeckLink& getLink() { return link; }
    const std::map<std::string, StreamDeckDevice>& getDevices() const { return devices; }
    size_t countCommandRequests() const { return commandRequests.size(); }
    const std::deque<std::string>& getOutgoingTexts() const { return outgoingTexts; }

    // Filled by the editor's layer: whether the formula editor is showing, which keeps ACTIVITY
    // from changing the selection.
    std::function<bool()> isFormulaEditorShown;

    bool activityKeyPending = false;
    bool activityEncoderPending = false;

  private:
    void receiveTexts();
    void handleReceivedText(const ReceivedText& received);
    void onConnectionClosed();
    bool isStaleConnection(uint32_t connection) const;
    void onHello(uint32_t connection);
    void detectSilence(int64_t now);
    void runOneCommandRequest();
    void beginStep(XPLMCommandRef command);
    void reportDroppedSteps(bool burstEnded);
    void runUpdatePass(int64_t now);
    void forgetAllContexts();
    // What one update pass decides once for every context.
    struct UpdatePass {
        bool full = false;
        bool workOutEveryContext = false;
        uint64_t modelRevision = 0;
        uint64_t configurationRevision = 0;
    };
    // What a context shows comes from: a key's definition; a dial's encoder shown, or the dial
    // alone when its current encoder is out of range. Nothing shown when the name binds nothing.
    struct ContextBinding {
        SDKeyDefinition* key = nullptr;
        SDEncoder* encoder = nullptr;
        const void* shown = nullptr;
        int32_t imageState = 0;
    };
    static bool showsTheSame(const StreamDeckContext& context, const ContextBinding& binding,
                             const UpdatePass& pass);
    int definitionIndexOf(StreamDeckContext& context);
    ContextBinding bindingOf(StreamDeckContext& context);
    void updateContext(StreamDeckContext& context, const UpdatePass& pass,
                       std::vector<nlohmann::json>& messages);
    void showContext(StreamDeckContext& context, const ContextBinding& binding, bool full,
                     std::vector<nlohmann::json>& messages);
    void updateTitle(StreamDeckContext& context, const std::string& title,
                     std::vector<nlohmann::json>& messages);
    std::string cutOversizedTitle(const StreamDeckContext& context, const std::string& title);
    void updateLayout(StreamDeckContext& context, const SDLayoutItem* layout, bool full,
                      std::vector<nlohmann::json>& messages);
    void updateImage(StreamDeckContext& context, const ImageReference& image, int state, bool full,
                     std::vector<nlohmann::json>& messages);
    void letGoOfContextPress(const StreamDeckContext& context);

    void dispatchJson(const nlohmann::json& message, int groupDepth);
    void onAddDevice(const nlohmann::json& message);
    void onApiVersion(const nlohmann::json& message);
    bool dropOversized(const nlohmann::json& message, const std::string& kind);
    // True once per connection for each record of the connection last logged.
    bool firstOnConnection(uint32_t& loggedConnection);
    // False, with one warning per connection, when one more would pass the bound.
    bool hasRoom(const char* what, size_t held, size_t bound);
    size_t countContexts() const;
    void onAddContext(const nlohmann::json& message, int32_t kind);
    void onKeyMessage(const nlohmann::json& message, bool down);
    void onDialMessage(const nlohmann::json& message, const std::string& kind);
    void onTouchTap(const nlohmann::json& message);
    void onHideContext(const nlohmann::json& message);
    void onUpdateKeyName(const nlohmann::json& message);
    void bindContext(StreamDeckContext& context, const std::string& keyName);
    void onForceRefresh();
    void onGroupMessage(const nlohmann::json& message, int groupDepth);

    static constexpr uint32_t kNoConnection = UINT32_MAX;

    SDConfiguration configuration;
    std::map<std::string, StreamDeckDevice> devices;
    std::deque<CommandRequest> commandRequests;
    // The begun step's hold, from its begin request to its end request.
    CommandHold stepHold;
    size_t droppedSteps = 0;           // in the burst under way
    size_t droppedStepsAtLastPoll = 0; // a burst ends at a poll that dropped no more
    ImageReference defaultImage;
    int64_t lastReceive = 0;
    bool connected = false;
    bool dropsInput = false;                     // key, dial and touch events are dropped
    uint32_t helloConnection = 0;                // the link connection the last "{Hello}" came on
    uint32_t welcomeQueuedFor = kNoConnection;   // the connection of the "{Welcome}" not yet framed
    uint32_t apiMismatchConnection = UINT32_MAX; // the connection whose version mismatch was shown
    uint32_t oversizedConnection = UINT32_MAX;   // the connection whose oversized message was logged
    uint32_t cutTitleConnection = UINT32_MAX;    // the connection whose cut title was logged
    uint32_t beyondBoundConnection = UINT32_MAX; // the connection whose device or context bound was logged
    std::map<uint32_t, std::string> sentImages;
    std::map<std::string, std::string> layoutCache;
    int64_t lastUpdate = 0;
    std::deque<std::string> outgoingTexts;
    bool fullRefresh = false;
    bool editorOpenAtLastPass = false;
    StreamDeckLinkTimings timings;
    StreamDeckLink link;
};
