// The Stream Deck manager in the running plugin, fed received texts directly (no network thread):
// the handshake, the device registry, presses and turns reaching X-Plane, the silence disconnect.
#include "plugin/streamdeck/StreamDeckManager.h"
#include "XPLMDataAccess.h"
#include "XPLMUtilities.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/core/NumericEntry.h"
#include "plugin/model/KeyModelServices.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "tests/core/PluginFixture.h"
#include "tests/model/DecimalCommaLocale.h"

#include "common/LinkProtocol.h"
#include "common/Md5.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Announces device D1. Every context made by sdAddContext names D1, and a context that names an
// unknown device is refused.
const std::string kSdDevice = R"({"Message":"Add Device","Device ID":"D1"})";

// Controller "Keypad" makes a key context and "Encoder" a dial context. Row and Column must be
// numbers, since a string Row is among the refused messages.
std::string sdAddContext(const std::string& context, const std::string& controller,
                         const std::string& keyName) {
    return json{{"Message", "Add Context"},
                {"Device ID", "D1"},
                {"Controller", controller},
                {"Context", context},
                {"KeyName", keyName},
                {"Row", 0},
                {"Column", 1}}
        .dump();
}

// A message that carries only its kind and a context id, as Key Down, Key Up, Dial Down and Dial
// Up do.
std::string sdContextEvent(const std::string& kind, const std::string& context) {
    return json{{"Message", kind}, {"Context", context}}.dump();
}

// The manager runs inside the plugin with its link stopped. Each test feeds texts by pushing them
// onto the link's received queue and reads what goes out from its framed sends.
class StreamDeckManagerTest : public PluginFixture {
  protected:
    void SetUp() override {
        PluginFixture::SetUp();
        host->runFrames(3); // past the first load of the configurations
        manager = StreamDeckManager::getInstance();
        // With the link stopped, its thread adds nothing to the queue, so the texts a test pushes
        // are the only input.
        manager->getLink().stop();
        host->runFrame();
        // Draining the sends so far means each test starts with an empty outbox.
        sentTexts();
        host->runAsPlugin(pluginId, [this] {
            single = XPLMCreateCommand("sd/test/single", "single");
            continuous = XPLMCreateCommand("sd/test/continuous", "continuous");
        });
        // Key slot 3 becomes "gear" and runs single. Dial slot 2 becomes "hdg" with one encoder
        // whose clockwise turn runs continuous.
        bindKey("gear", single);
        bindDial("hdg", 1);
    }

    void bindKey(const std::string& name, XPLMCommandRef command) {
        // Slot 3 is taken as it stands; the appended item holds one Single-mode command.
        SDKeyDefinition& key = manager->getConfiguration().keys[3];
        key.name = name;
        key.conditionalCommands.items.emplace_back();
        key.conditionalCommands.items.back().commandSet.commands.emplace_back(command, "sd/test/single",
                                                                              kModeSingle);
        // Rebuilding the name maps lets a context announced as "gear" find slot 3; without it the
        // name would match nothing.
        manager->getConfiguration().rebuildNameMaps();
    }

    void bindDial(const std::string& name, size_t encoderCount) {
        // Only encoder 0 gets a command, and only a clockwise one; the clamping test relies on
        // counterclockwise having none.
        SDMultiEncoder& dial = manager->getConfiguration().multiEncoders[2];
        dial.name = name;
        dial.encoders.resize(encoderCount);
        dial.encoders[0].clockwiseCommand = KeyCommand(continuous, "sd/test/continuous", kModeContinuous);
        manager->getConfiguration().rebuildNameMaps();
    }

    void receive(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) {
            // Each text is tagged with the link's current connection number, so the manager takes
            // it as arriving on the live connection. The Hello test tags texts with older numbers
            // to show how those are treated.
            manager->getLink().receivedTexts.push({text, manager->getLink().connectionCount});
        }
        // One frame handles everything pushed above, in order.
        host->runFrame();
    }

    void connect() {
        // Hello, then device D1, then key context k1 on "gear" and dial context d1 on "hdg": two
        // contexts in all.
        receive({LinkText::Hello, kSdDevice, sdAddContext("k1", "Keypad", "gear"),
                 sdAddContext("d1", "Encoder", "hdg")});
    }

    // The texts framed for the companion so far, unframed.
    std::vector<std::string> sentTexts() {
        std::vector<std::string> texts;
        std::string frame;
        // Each queued frame is the text with one character before it and one after it; substr(1,
        // size - 2) strips them, so a 10-character frame yields its middle 8.
        while (manager->getLink().framedSends.tryPop(frame)) {
            texts.push_back(frame.substr(1, frame.size() - 2));
        }
        return texts;
    }

    // Sums the contexts of every device, so a context refused on any device shows as one fewer.
    size_t contextCount() const {
        size_t count = 0;
        for (const auto& [id, device] : manager->getDevices()) {
            count += device.contexts.size();
        }
        return count;
    }

    // Searches device after device and returns the first context with that id, or null when no
    // device holds it.
    const StreamDeckContext* findContext(const std::string& context) const {
        for (const auto& [id, device] : manager->getDevices()) {
            const auto found = device.contexts.find(context);
            if (found != device.contexts.end()) {
                return &found->second;
            }
        }
        return nullptr;
    }

    // Journal entries as "command kind" from the given index on, for example "sd/test/single once"
    // or "sd/test/continuous begin".
    std::vector<std::string> journalSince(size_t start) const {
        std::vector<std::string> kinds;
        for (size_t i = start; i < host->journal().size(); ++i) {
            kinds.push_back(host->journal()[i].command + " " + host->journal()[i].kind);
        }
        return kinds;
    }

    StreamDeckManager* manager = nullptr;
    XPLMCommandRef single = nullptr;
    XPLMCommandRef continuous = nullptr;
};

// The link's thread keeps the heartbeat on the connection the handshake was made on, until the
// link is lost.
TEST_F(StreamDeckManagerTest, HelloIsWelcomedAndTheLinkKeepsTheHeartbeatWhileConnected) {
    StreamDeckLink& link = manager->getLink();
    // A fresh, nonzero connection number for the Hello, so heartbeatConnection can be checked
    // against it.
    ++link.connectionCount;
    receive({LinkText::Hello});
    EXPECT_TRUE(manager->isConnected());
    EXPECT_TRUE(logHasLine("Tovenal: Connected to Stream Deck"));
    EXPECT_EQ(sentTexts(), std::vector<std::string>{LinkText::Welcome});
    // The link keeps its heartbeat on the connection the handshake was made on.
    EXPECT_EQ(link.heartbeatConnection, link.connectionCount);

    // 10001 ms of silence passes the 10-second limit that the disconnect line names.
    host->advanceClock(10001);
    host->runFrame();
    EXPECT_FALSE(manager->isConnected());
    // Zero means the link keeps no heartbeat on any connection.
    EXPECT_EQ(link.heartbeatConnection, 0u);
}

TEST_F(StreamDeckManagerTest, SilenceDisconnectsOnceForgetsContextsAndKeepsDevices) {
    connect();
    ASSERT_EQ(contextCount(), 2u);
    // Three frames past the silence must log the disconnect just once, not once per frame.
    host->advanceClock(10001);
    host->runFrames(3);
    EXPECT_FALSE(manager->isConnected());
    EXPECT_EQ(contextCount(), 0u);
    // D1 stays known although its contexts are forgotten.
    EXPECT_EQ(manager->getDevices().size(), 1u);
    int disconnects = 0;
    for (const std::string& line : host->logLines()) {
        disconnects += line == "Tovenal: No heartbeat in 10 seconds, diconnected from Stream Deck" ? 1 : 0;
    }
    EXPECT_EQ(disconnects, 1);
}

// Counts exact matches only, so a line that merely contains the text is not counted.
int sdCountLines(const std::vector<std::string>& lines, const std::string& wanted) {
    int count = 0;
    for (const std::string& line : lines) {
        count += line == wanted ? 1 : 0;
    }
    return count;
}

// The two Hellos of one start cross: one line per connection, and again after a disconnect.
TEST_F(StreamDeckManagerTest, ConnectedIsLoggedOncePerConnection) {
    const std::string connected = "Tovenal: Connected to Stream Deck";
    // Two Hellos on one connection in one frame give a single "Connected" line.
    receive({LinkText::Hello, LinkText::Hello});
    EXPECT_EQ(sdCountLines(host->logLines(), connected), 1);
    host->advanceClock(10001);
    host->runFrame();
    ASSERT_FALSE(manager->isConnected());
    // Same connection number as before, but the silence ended the link, so connecting again is
    // logged.
    receive({LinkText::Hello, LinkText::Hello});
    EXPECT_EQ(sdCountLines(host->logLines(), connected), 2) << "connected again after the silence";
    // A new connection number is logged again even though the manager was connected.
    ++manager->getLink().connectionCount;
    receive({LinkText::Hello, LinkText::Hello});
    EXPECT_EQ(sdCountLines(host->logLines(), connected), 3) << "a new connection";
}

// "{Hello}"s that waited (the plugin disabled while the companion came and went): those of ended
// or replaced connections get no "{Welcome}", those of the current one get one between them. A
// "{Hello}" after that "{Welcome}" went out (the companion greets again) is answered again.
TEST_F(StreamDeckManagerTest, HellosThatWaitedAreAnsweredOnceOnTheirOwnConnectionOnly) {
    StreamDeckLink& link = manager->getLink();
    // Connections 1 to 4 have been made; 3 was closed, and 4 is current and open.
    link.connectionCount = 4;
    link.closedConnection = 3;
    // The Hellos of 1 and 2 belong to replaced connections and that of 3 to a closed one, so none
    // of them is answered. The two Hellos of 4 get one Welcome between them.
    for (uint32_t connection : {1u, 2u, 3u, 4u, 4u}) {
        link.receivedTexts.push({LinkText::Hello, connection});
    }
    host->runFrame();
    EXPECT_EQ(sentTexts(), std::vector<std::string>{LinkText::Welcome});
    EXPECT_TRUE(manager->isConnected());

    // This Hello comes after the Welcome went out, so it is answered again.
    receive({LinkText::Hello});
    EXPECT_EQ(sentTexts(), std::vector<std::string>{LinkText::Welcome}) << "greeted again";

    // The current connection ended before its "{Hello}" was handled.
    link.connectionCount = 5;
    // The current connection is already closed when its Hello is handled, so nothing is sent.
    link.closedConnection = 5;
    receive({LinkText::Hello});
    EXPECT_EQ(sentTexts(), std::vector<std::string>{});
}

// Thousands of turns handled at once, after an X-Plane stall, overflow the queue: one warning
// with the count per burst, written once a poll drops no more.
TEST_F(StreamDeckManagerTest, StepsDroppedInABurstGetOneWarningWithTheirCount) {
    connect();
    // Log lines that mention the command queue, in the order they were written.
    const auto warnings = [this] {
        std::vector<std::string> found;
        for (const std::string& line : host->logLines()) {
            if (line.find("command queue") != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    };
    // At 100 ticks a turn is taken whole, since 100 is the clamp the clamping test shows.
    const std::string turn = R"({"Message":"Encoder Rotate","Context":"d1","Ticks":100})";
    // A Continuous step queues a begin and an end, so the queue holds half as many steps as
    // requests.
    const size_t room = StreamDeckManager::kMaxCommandRequests / 2; // a Continuous step takes two
    // Thirty turns of 100 ticks are 3000 steps in one frame. No warning is written yet, because
    // the next poll may drop more.
    receive(std::vector<std::string>(30, turn));
    EXPECT_EQ(warnings(), std::vector<std::string>{}) << "the burst may go on";
    // This frame receives nothing, so its poll drops no steps and the burst's single warning is
    // written with 3000 - room as the count.
    host->runFrame();
    const std::string first = "Tovenal: [WARNING] Stream Deck command queue was full, " +
                              std::to_string(3000 - room) + " dial step(s) were dropped";
    EXPECT_EQ(warnings(), std::vector<std::string>{first});
    host->runFrames(3);
    EXPECT_EQ(warnings().size(), 1u);

    // The frames since then ran some requests; the room left, counted in whole steps, is what the
    // next burst can fill.
    const size_t roomNow = (StreamDeckManager::kMaxCommandRequests - manager->countCommandRequests()) / 2;
    // Two turns of 100 steps over two frames form one burst. The expected count, 200 - roomNow -
    // 1, shows that requests run by the frames between made room for one more step.
    receive({turn});
    receive({turn});
    host->runFrame();
    const std::string second = "Tovenal: [WARNING] Stream Deck command queue was full, " +
                               std::to_string(200 - roomNow - 1) + " dial step(s) were dropped";
    EXPECT_EQ(warnings(), (std::vector<std::string>{first, second})) << "a burst over two polls";

    receive({turn});
    // Dropping the held input ends the burst at once, so the turn just received is reported
    // without waiting for a quiet poll.
    manager->letGoOfHeldInput();
    EXPECT_EQ(warnings().size(), 3u) << "dropping the queue ends the burst";
}

// A companion repeating a wrong API version opens one box per connection, and the link goes on
// answering at once.
TEST_F(StreamDeckManagerTest, AFloodOfVersionMismatchesOpensOneBoxPerConnection) {
    std::vector<MessageBoxRequest> boxes;
    // Records each message box instead of opening it; the opener is set back to null at the end so
    // later tests get the default.
    setMessageBoxOpener([&boxes](const MessageBoxRequest& box) { boxes.push_back(box); });
    connect();
    sentTexts();
    const std::string mismatch = R"({"Message":"API Version","Version":2})";
    // Two thousand mismatches on one connection, handled in one frame.
    receive(std::vector<std::string>(2000, mismatch));
    receive({LinkText::Hello});
    host->runFrame();
    const std::vector<std::string> sent = sentTexts();
    // The mismatches hold nothing up: the Hello after them gets its Welcome in the same pass.
    EXPECT_NE(std::find(sent.begin(), sent.end(), LinkText::Welcome), sent.end()) << "answered at once";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_NE(boxes[0].text.find("is a API version 2 but Tovenal is expecting API version 3"),
              std::string::npos)
        << boxes[0].text;
    // A new connection may show its own box, even though the version 3 after its two mismatches is
    // correct.
    ++manager->getLink().connectionCount;
    receive({mismatch, mismatch, R"({"Message":"API Version","Version":3})"});
    host->runFrame();
    EXPECT_EQ(boxes.size(), 2u) << "the next connection shows its own";
    setMessageBoxOpener(nullptr);
}

// Faulty messages end only themselves: none adds a device or context, and the frame goes on.
TEST_F(StreamDeckManagerTest, FaultyMessagesChangeNothing) {
    receive({LinkText::Hello, kSdDevice});
    // Each text is malformed in one way: not JSON, a non-string kind, a number as id, a string
    // row, an unknown device or controller, a non-string context, string ticks, a null context, a
    // group whose messages are an array, and a top-level array.
    const std::vector<std::string> faulty = {
        "not json",
        R"({"Message":7})",
        R"({"Message":"Add Device","Device ID":5})",
        R"({"Message":"Add Context","Device ID":"D1","Controller":"Keypad","Context":"k","KeyName":"x","Row":"0","Column":0})",
        R"({"Message":"Add Context","Device ID":"unknown","Controller":"Keypad","Context":"k","KeyName":"x","Row":0,"Column":0})",
        R"({"Message":"Add Context","Device ID":"D1","Controller":"Pedal","Context":"k","KeyName":"x","Row":0,"Column":0})",
        R"({"Message":"Key Down","Context":["k1"]})",
        R"({"Message":"Encoder Rotate","Context":"d1","Ticks":"3"})",
        R"({"Message":"Hide Context","Device ID":"D1","Context":null})",
        R"({"Message":"Group Message","Messages":[{"Message":"Add Device","Device ID":"D2"}]})",
        R"([{"Message":"Add Device","Device ID":"D2"}])",
    };
    for (const std::string& text : faulty) {
        receive({text});
        // D1 from the handshake stays the only device, and no malformed text adds a context.
        EXPECT_EQ(manager->getDevices().size(), 1u) << text;
        EXPECT_EQ(contextCount(), 0u) << text;
    }
    EXPECT_TRUE(manager->isConnected());
    // No malformed text queues a command.
    EXPECT_EQ(manager->countCommandRequests(), 0u);
}

TEST_F(StreamDeckManagerTest, GroupMessagesCarryMessagesInOrderAndAFaultEndsOnlyItsOwn) {
    // The group's messages are keyed "0" to "3". Context k1 in "1" needs device D1 from "0", so
    // its arrival shows "0" was handled first. "2" has a numeric id and is dropped alone, while
    // "3" still adds d1.
    receive({LinkText::Hello, json{{"Message", "Group Message"},
                                   {"Messages",
                                    {{"1", json::parse(sdAddContext("k1", "Keypad", "gear"))},
                                     {"0", json::parse(kSdDevice)},
                                     {"2", {{"Message", "Add Device"}, {"Device ID", 3}}},
                                     {"3", json::parse(sdAddContext("d1", "Encoder", "hdg"))}}}}
                                  .dump()});
    EXPECT_EQ(manager->getDevices().size(), 1u);
    EXPECT_EQ(contextCount(), 2u);
}

// A context takes the key name of its latest announcement: an "Update Key Name", or the "Add Context"
// of a handshake made again after the update was lost on the way.
TEST_F(StreamDeckManagerTest, ContextsTakeTheKeyNameOfTheirLatestAnnouncementAndStartAfreshAfterHide) {
    connect();
    // Renames k1 on the same device.
    receive({R"({"Message":"Update Key Name","Device ID":"D1","Context":"k1","KeyName":"other"})"});
    EXPECT_EQ(findContext("k1")->keyName, "other");
    // An Add Context for a known context replaces its key name.
    receive({sdAddContext("k1", "Keypad", "gear")});
    EXPECT_EQ(findContext("k1")->keyName, "gear");
    const size_t start = host->journal().size();
    receive({sdContextEvent("Key Down", "k1"), sdContextEvent("Key Up", "k1")});
    host->runFrames(2);
    EXPECT_EQ(journalSince(start), std::vector<std::string>{"sd/test/single once"})
        << "the key named gear runs";
    // Hiding removes the context entirely.
    receive({R"({"Message":"Hide Context","Device ID":"D1","Context":"k1"})"});
    EXPECT_EQ(findContext("k1"), nullptr);
    receive({sdAddContext("k1", "Keypad", "gear")});
    ASSERT_NE(findContext("k1"), nullptr);
    EXPECT_EQ(findContext("k1")->keyName, "gear");
    // The re-added context starts like a new one, with no image recorded as sent.
    EXPECT_EQ(findContext("k1")->lastImageId, -1);
    // The controller of the announcement decides the kind, key for "Keypad" and dial for
    // "Encoder".
    EXPECT_EQ(findContext("k1")->kind, StreamDeckContext::kKey);
    EXPECT_EQ(findContext("d1")->kind, StreamDeckContext::kDial);
}

TEST_F(StreamDeckManagerTest, AKeyPressRunsItsCommandAndSelectsTheKey) {
    connect();
    const size_t start = host->journal().size();
    receive({sdContextEvent("Key Down", "k1")});
    receive({sdContextEvent("Key Up", "k1")});
    host->runFrames(3);
    EXPECT_EQ(journalSince(start), std::vector<std::string>{"sd/test/single once"});
    // Slot 3 is selected, the index of the definition the pressed key is bound to.
    EXPECT_EQ(manager->getConfiguration().selectedKey, 3);
    EXPECT_TRUE(manager->activityKeyPending);
}

TEST_F(StreamDeckManagerTest, AnUnboundKeyDoesNothingAndSelectsNothing) {
    connect();
    // A name that matches no definition still makes a context; only its presses are without
    // effect.
    receive({sdAddContext("k2", "Keypad", "nothing by this name")});
    const size_t start = host->journal().size();
    receive({sdContextEvent("Key Down", "k2"), sdContextEvent("Key Up", "k2")});
    host->runFrames(3);
    EXPECT_TRUE(journalSince(start).empty());
    // Without a bound key, no key activity is raised.
    EXPECT_FALSE(manager->activityKeyPending);
}

TEST_F(StreamDeckManagerTest, ThreeTicksOfAContinuousCommandRunOnSixConsecutiveFrames) {
    connect();
    const size_t start = host->journal().size();
    // Pushed without running a frame, so the first frame of the loop is the one that handles the
    // turn.
    manager->getLink().receivedTexts.push(
        {R"({"Message":"Encoder Rotate","Context":"d1","Ticks":3})", manager->getLink().connectionCount});
    std::vector<std::string> perFrame;
    // Seven frames hold six steps plus one that must stay empty.
    for (int frame = 0; frame < 7; ++frame) {
        const size_t before = host->journal().size();
        host->runFrame();
        // Records only the first journal entry of each frame, or "-" when there is none, so two
        // entries in one frame would show up as a missing "end".
        perFrame.push_back(journalSince(before).empty() ? "-" : journalSince(before).front());
    }
    const std::string begin = "sd/test/continuous begin";
    const std::string end = "sd/test/continuous end";
    // Each tick becomes a begin on one frame and its end on the next: 3 ticks take 6 frames.
    EXPECT_EQ(perFrame, (std::vector<std::string>{begin, end, begin, end, begin, end, "-"}));
    EXPECT_EQ(journalSince(start).size(), 6u);
}

TEST_F(StreamDeckManagerTest, TicksAreClampedWithAWarning) {
    connect();
    // The lowest 32-bit value turns counterclockwise, which has no command on this dial, so
    // nothing is queued even after clamping.
    receive({R"({"Message":"Encoder Rotate","Context":"d1","Ticks":-2147483648})"});
    EXPECT_EQ(manager->countCommandRequests(), 0u); // counterclockwise has no command
    receive({R"({"Message":"Encoder Rotate","Context":"d1","Ticks":2147483647})"});
    // 100 clamped steps make 200 requests; one fewer are left because the frame that handled the
    // turn already ran the first one.
    EXPECT_EQ(manager->countCommandRequests(), 2u * 100 - 1);
    EXPECT_TRUE(logHasLine("Tovenal: [WARNING] Stream Deck dial turned by 2147483647 ticks, taken as 100"));
}

// Ids and key names longer than any the Stream Deck application makes are refused with their
// message, also inside a group; a companion that keeps sending them gets one warning per
// connection, and the keys with sane texts work on.
TEST_F(StreamDeckManagerTest, OversizedIdsAndKeyNamesAreRefusedWithOneWarningPerConnection) {
    connect();
    // One byte over each bound: 257 bytes for an id, as the warning text confirms, and one over
    // the key-name bound.
    const std::string longId(kLinkMaxIdBytes + 1, 'c');
    const std::string longName(kLinkMaxKeyNameBytes + 1, 'n');
    const std::string renameToLong = json{
        {"Message", "Update Key Name"},
        {"Device ID", "D1"},
        {"Context", "k1"},
        {"KeyName", longName}}.dump();
    const std::string group = json{{"Message", "Group Message"},
                                   {"Messages",
                                    {{"0", json::parse(sdAddContext(longId, "Keypad", "gear"))},
                                     {"1", json::parse(sdAddContext("k4", "Keypad", "gear"))}}}}
                                  .dump();
    // Six texts refused for oversized members: a device, a context id, a key name at announcement
    // and at rename, a press on a long id, and the first message of a group whose second message,
    // k4, is fine.
    receive({json{{"Message", "Add Device"}, {"Device ID", longId}}.dump(),
             sdAddContext(longId, "Keypad", "gear"), sdAddContext("k2", "Keypad", longName), renameToLong,
             sdContextEvent("Key Down", longId), group});
    // The oversized device is not added, so only D1 remains.
    EXPECT_EQ(manager->getDevices().size(), 1u);
    EXPECT_EQ(contextCount(), 3u) << "k1, d1 and k4 from the group";
    ASSERT_NE(findContext("k1"), nullptr);
    EXPECT_EQ(findContext("k1")->keyName, "gear");
    // Only the first refusal on a connection is logged, and its line says that later ones go
    // unreported.
    const std::string warning =
        "Tovenal: [WARNING] Ignored a \"Add Device\" message from the Stream Deck "
        "companion: its Device ID is 257 bytes long, at most 256 are taken; more such "
        "messages on this connection are ignored without a warning";
    const auto countWarnings = [this] {
        const std::vector<std::string> lines = host->logLines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("[WARNING] Ignored a ") != std::string::npos;
        });
    };
    EXPECT_TRUE(logHasLine(warning));
    EXPECT_EQ(countWarnings(), 1);

    const size_t start = host->journal().size();
    // The key with sane texts still presses as before.
    receive({sdContextEvent("Key Down", "k1")});
    receive({sdContextEvent("Key Up", "k1")});
    host->runFrames(3);
    EXPECT_EQ(journalSince(start), std::vector<std::string>{"sd/test/single once"});

    // Texts too long for any member are refused before they are parsed.
    ++manager->getLink().connectionCount;
    // A key name one byte over the text bound of 6144 bytes, which is refused before the text is
    // parsed.
    const std::string huge = sdAddContext("k5", "Keypad", std::string(kLinkMaxCompanionStringBytes + 1, 'n'));
    // On the new connection the first refusal warns again and the next two do not.
    receive({huge, renameToLong, huge});
    EXPECT_EQ(countWarnings(), 2) << "one more for the new connection";
    EXPECT_TRUE(
        logHasLine("Tovenal: [WARNING] Ignored a message from the Stream Deck companion: it holds a text "
                   "of 6145 bytes, at most 6144 are taken; more such messages on this connection are "
                   "ignored without a warning"));
    // The long rename was refused too, so k1 keeps "gear".
    EXPECT_EQ(findContext("k1")->keyName, "gear");
    EXPECT_EQ(findContext("k5"), nullptr);
}

// Texts exactly at their bounds are taken: a device and a context of 256-byte ids, and a key name
// of 1,024 bytes when a key appears and when one is renamed; the key runs its command.
TEST_F(StreamDeckManagerTest, IdsAndKeyNamesAtTheirBoundsAreTaken) {
    // Exactly at the bounds: a 256-byte id and a key name of kLinkMaxKeyNameBytes.
    const std::string id(kLinkMaxIdBytes, 'c');
    const std::string name(kLinkMaxKeyNameBytes, 'n');
    // The long name must name a definition for the press below to run anything.
    manager->getConfiguration().keys[3].name = name;
    manager->getConfiguration().rebuildNameMaps();
    // The long id serves as both device id and context id. k1 is then renamed to the long name on
    // D1, so a rename at the bound is taken as well.
    receive({LinkText::Hello, json{{"Message", "Add Device"}, {"Device ID", id}}.dump(),
             json{{"Message", "Add Context"},
                  {"Device ID", id},
                  {"Controller", "Keypad"},
                  {"Context", id},
                  {"KeyName", name},
                  {"Row", 0},
                  {"Column", 1}}
                 .dump(),
             kSdDevice, sdAddContext("k1", "Keypad", "gear"),
             json{{"Message", "Update Key Name"}, {"Device ID", "D1"}, {"Context", "k1"}, {"KeyName", name}}
                 .dump()});
    EXPECT_EQ(manager->getDevices().count(id), 1u);
    ASSERT_NE(findContext(id), nullptr);
    EXPECT_EQ(findContext(id)->keyName, name);
    ASSERT_NE(findContext("k1"), nullptr);
    EXPECT_EQ(findContext("k1")->keyName, name);

    const size_t start = host->journal().size();
    receive({sdContextEvent("Key Down", id)});
    receive({sdContextEvent("Key Up", id)});
    host->runFrames(3);
    EXPECT_EQ(journalSince(start), std::vector<std::string>{"sd/test/single once"});
    // Nothing at its bound may be refused.
    EXPECT_EQ(host->logText().find("[WARNING] Ignored"), std::string::npos) << host->logText();
}

// A peer that announces without end: beyond their bounds new devices and contexts are ignored,
// with one warning for the connection. A context already known is still announced again, and one
// hidden makes room for another.
TEST_F(StreamDeckManagerTest, DevicesAndContextsBeyondTheirBoundsAreIgnoredWithOneWarning) {
    connect(); // D1 with two contexts
    std::vector<std::string> announcements;
    // kMaxContexts new contexts on top of the two from connect, so the last two announced exceed
    // the bound.
    for (size_t i = 0; i < StreamDeckManager::kMaxContexts; ++i) {
        announcements.push_back(sdAddContext("c" + std::to_string(i), "Keypad", "gear"));
    }
    // kMaxDevices new devices on top of D1, so the last one announced exceeds the bound.
    for (size_t i = 0; i < StreamDeckManager::kMaxDevices; ++i) {
        announcements.push_back(json{{"Message", "Add Device"}, {"Device ID", "E" + std::to_string(i)}}.dump());
    }
    receive(announcements);
    EXPECT_EQ(contextCount(), StreamDeckManager::kMaxContexts);
    EXPECT_EQ(manager->getDevices().size(), StreamDeckManager::kMaxDevices);
    // Two were there: the last two announced are the ones ignored.
    EXPECT_NE(findContext("c" + std::to_string(StreamDeckManager::kMaxContexts - 3)), nullptr);
    EXPECT_EQ(findContext("c" + std::to_string(StreamDeckManager::kMaxContexts - 2)), nullptr);

    // At the bound a known context can still be announced again. Hiding c0 frees one place, which
    // "late" takes, and "later" finds the bound reached again.
    receive({sdAddContext("k1", "Keypad", "renamed"),
             json{{"Message", "Hide Context"}, {"Device ID", "D1"}, {"Context", "c0"}}.dump(),
             sdAddContext("late", "Keypad", "gear"), sdAddContext("later", "Keypad", "gear")});
    ASSERT_NE(findContext("k1"), nullptr);
    EXPECT_EQ(findContext("k1")->keyName, "renamed");
    EXPECT_NE(findContext("late"), nullptr);
    EXPECT_EQ(findContext("later"), nullptr);
    int warnings = 0;
    // Devices and contexts together produce a single warning on this connection.
    for (const std::string& line : host->logLines()) {
        warnings += line.find("[WARNING] Ignored a Stream Deck") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1);
}

TEST_F(StreamDeckManagerTest, ShortDialPressesCycleTheEncodersBackToTheFirst) {
    // Three encoders on "hdg", so cycling needs three presses to come back.
    bindDial("hdg", 3);
    connect();
    SDMultiEncoder& dial = manager->getConfiguration().multiEncoders[2];
    for (unsigned expected : {1u, 2u, 0u}) {
        // Down and up in the same frame with the clock unchanged make a short press, which moves
        // to the next encoder: 0 to 1 to 2 and back to 0.
        receive({sdContextEvent("Dial Down", "d1"), sdContextEvent("Dial Up", "d1")});
        EXPECT_EQ(dial.currentEncoder, expected);
    }
}

TEST_F(StreamDeckManagerTest, TheQueueDropsWholeStepsWhenFull) {
    // Half the request bound in steps fills the queue exactly, two requests per step.
    for (size_t i = 0; i < StreamDeckManager::kMaxCommandRequests / 2; ++i) {
        ASSERT_TRUE(manager->queueCommandStep(continuous, false));
    }
    // The step that no longer fits is refused as a whole, so the count stays at the bound instead
    // of holding a begin without its end.
    EXPECT_FALSE(manager->queueCommandStep(continuous, true));
    EXPECT_EQ(manager->countCommandRequests(), StreamDeckManager::kMaxCommandRequests);
}

// A begin that ran gets its queued end when the plugin stops.
TEST_F(StreamDeckManagerTest, StoppingRunsTheEndOfABegunCommand) {
    // Two steps are queued and one frame runs the first begin; the second step never begins.
    manager->queueCommandStep(continuous, false);
    manager->queueCommandStep(continuous, false);
    host->runFrame();
    // Unloading must run the end of the begun step, giving one begin and one end.
    host->unloadAllPlugins();
    int begins = 0;
    int ends = 0;
    for (const xpsim::JournalEntry& entry : host->journal()) {
        begins += entry.command == "sd/test/continuous" && entry.kind == "begin" ? 1 : 0;
        ends += entry.command == "sd/test/continuous" && entry.kind == "end" ? 1 : 0;
    }
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
}

// The second "{Hello}" of one handshake comes on the same connection: what is held stays held.
TEST_F(StreamDeckManagerTest, AHelloOnTheSameConnectionKeepsAHeldPress) {
    // Encoder 0's press now holds a Continuous command, which begins at the press and ends at the
    // release.
    SDEncoder& encoder = manager->getConfiguration().multiEncoders[2].encoders[0];
    encoder.dialPressCommands.items.emplace_back();
    encoder.dialPressCommands.items.back().commandSet.commands.emplace_back(continuous, "sd/test/continuous",
                                                                            kModeContinuous);
    connect();
    const size_t start = host->journal().size();
    // The second Hello of the handshake arrives on the same connection while the dial is held, so
    // the press and both contexts stay.
    receive({sdContextEvent("Dial Down", "d1"), LinkText::Hello});
    host->runFrames(2);
    EXPECT_EQ(journalSince(start), std::vector<std::string>{"sd/test/continuous begin"});
    EXPECT_EQ(contextCount(), 2u);
    receive({sdContextEvent("Dial Up", "d1")});
    host->runFrames(2);
    EXPECT_EQ(journalSince(start),
              (std::vector<std::string>{"sd/test/continuous begin", "sd/test/continuous end"}));
}

// A held key's command ends once: at its release, or when the link ends (a new connection, Stream
// Deck support switched off), whose later release then runs nothing. The handshake made again on
// the same connection announces the contexts again, and the press stays with its key.
TEST_F(StreamDeckManagerTest, AHeldKeysCommandEndsOnceWhateverTheLinkDoes) {
    // The gear key now runs continuous, so a press begins and a release ends it.
    manager->getConfiguration().keys[3].conditionalCommands.items.back().commandSet.commands.back() =
        KeyCommand(continuous, "sd/test/continuous", kModeContinuous);
    // What the companion sends when it greets again: device D1, context k1 and a refresh.
    const json group{{"Message", "Group Message"},
                     {"Messages",
                      {{"0", json::parse(kSdDevice)},
                       {"1", json::parse(sdAddContext("k1", "Keypad", "gear"))},
                       {"2", {{"Message", "Force Refresh"}}}}}};
    struct Case {
        const char* name;
        std::function<void()> between;
        std::vector<std::string> beforeRelease;
    };
    const std::vector<std::string> begun = {"sd/test/continuous begin"};
    const std::vector<std::string> ended = {"sd/test/continuous begin", "sd/test/continuous end"};
    size_t start = 0;
    const Case cases[] = {
        {"the handshake made again on the same connection",
         [&] {
             // The same connection greets again, with the group twice; the press stays held.
             receive({LinkText::Hello, group.dump(), group.dump()});
         },
         begun},
        {"a new connection",
         [&] {
             // A new connection ends the held command before the release comes.
             manager->getLink().connectionCount += 1;
             receive({LinkText::Hello, group.dump()});
         },
         ended},
        {"Stream Deck support switched off and on",
         [&] {
             // Stopping the link ends the held command at once: the check below runs before any
             // frame.
             manager->stopLink();
             EXPECT_EQ(journalSince(start), ended) << "at the switch";
             EXPECT_FALSE(manager->isConnected());
             manager->getLink().connectionCount += 1;
             receive({LinkText::Hello, group.dump()});
         },
         ended},
    };
    for (const Case& c : cases) {
        // Each case connects again, so k1 is known whatever the case before it did.
        connect();
        start = host->journal().size();
        receive({sdContextEvent("Key Down", "k1")});
        host->runFrames(2);
        c.between();
        host->runFrames(2);
        EXPECT_EQ(journalSince(start), c.beforeRelease) << c.name;
        // In every case the release leaves exactly one begin and one end, so a release after the
        // link ended runs nothing more.
        receive({sdContextEvent("Key Up", "k1")});
        host->runFrames(3);
        EXPECT_EQ(journalSince(start), ended) << c.name;
    }
}

// A held dial press whose release can no longer come ends its command.
TEST_F(StreamDeckManagerTest, AHeldDialPressEndsWhenItsContextGoesAway) {
    struct Case {
        const char* name;
        std::string gone;
        bool newConnection;
    };
    // Five ways the release of a held dial press can no longer arrive; an empty text stands for
    // silence and the last case opens a new connection.
    const Case cases[] = {
        {"hidden", R"({"Message":"Hide Context","Device ID":"D1","Context":"d1"})", false},
        {"renamed", R"({"Message":"Update Key Name","Device ID":"D1","Context":"d1","KeyName":"other"})",
         false},
        {"announced again under another name", sdAddContext("d1", "Encoder", "other"), false},
        {"silence", "", false},
        {"a restarted companion's new connection", LinkText::Hello, true},
    };
    SDEncoder& encoder = manager->getConfiguration().multiEncoders[2].encoders[0];
    encoder.dialPressCommands.items.emplace_back();
    encoder.dialPressCommands.items.back().commandSet.commands.emplace_back(continuous, "sd/test/continuous",
                                                                            kModeContinuous);
    for (const Case& c : cases) {
        connect();
        const size_t start = host->journal().size();
        receive({sdContextEvent("Dial Down", "d1")});
        host->runFrames(2);
        if (c.gone.empty()) {
            // 10001 ms without a heartbeat ends the link.
            host->advanceClock(10001);
            host->runFrame();
        } else {
            // Only the restarted companion's Hello comes on a new connection number.
            manager->getLink().connectionCount += c.newConnection ? 1 : 0;
            receive({c.gone});
        }
        host->runFrames(2);
        EXPECT_EQ(journalSince(start),
                  (std::vector<std::string>{"sd/test/continuous begin", "sd/test/continuous end"}))
            << c.name;
        // Hides d1 so the next case's connect announces it fresh.
        receive({R"({"Message":"Hide Context","Device ID":"D1","Context":"d1"})"});
    }
}

// Two keys bound to one name are two presses of one held command: whatever takes one of them away
// ends its press alone, which ends nothing the other still holds; the other's release ends the
// command, and the first one's late release ends nothing more.
TEST_F(StreamDeckManagerTest, OneOfTwoKeysOnANameGoingAwayEndsOnlyItsOwnPress) {
    // Key gear runs continuous, and both k1 and k2 will be bound to gear.
    manager->getConfiguration().keys[3].conditionalCommands.items.back().commandSet.commands.back() =
        KeyCommand(continuous, "sd/test/continuous", kModeContinuous);
    const struct {
        const char* name;
        std::string gone;
    } cases[] = {
        {"released", sdContextEvent("Key Up", "k1")},
        {"hidden", R"({"Message":"Hide Context","Device ID":"D1","Context":"k1"})"},
        {"renamed", R"({"Message":"Update Key Name","Device ID":"D1","Context":"k1","KeyName":"other"})"},
        {"announced again under another name", sdAddContext("k1", "Keypad", "other")},
    };
    const std::string begin = "sd/test/continuous begin";
    const std::string end = "sd/test/continuous end";
    for (const auto& c : cases) {
        connect();
        receive({sdAddContext("k2", "Keypad", "gear")});
        const size_t start = host->journal().size();
        // The first press begins the command.
        receive({sdContextEvent("Key Down", "k1")});
        host->runFrames(2);
        // The second press on the same name adds a holder but no second begin.
        receive({sdContextEvent("Key Down", "k2")});
        host->runFrames(2);
        // Whatever takes k1 away ends only k1's press, so with k2 still held no end runs.
        receive({c.gone});
        host->runFrames(3);
        EXPECT_EQ(journalSince(start), (std::vector<std::string>{begin})) << c.name;
        // The last holder's release ends the command.
        receive({sdContextEvent("Key Up", "k2")});
        host->runFrames(3);
        EXPECT_EQ(journalSince(start), (std::vector<std::string>{begin, end})) << c.name;
        // k1's press is already over, so its late release ends nothing.
        receive({sdContextEvent("Key Up", "k1")});
        host->runFrames(3);
        EXPECT_EQ(journalSince(start), (std::vector<std::string>{begin, end})) << c.name;
        // Hides both contexts so each case starts from the same two keys.
        receive({R"({"Message":"Hide Context","Device ID":"D1","Context":"k1"})",
                 R"({"Message":"Hide Context","Device ID":"D1","Context":"k2"})"});
    }
}

// Two dials bound to one name of several encoders: a short press on one switches the encoder and
// leaves the other's long press to fire after the delay, once.
TEST_F(StreamDeckManagerTest, AShortPressOnOneDialLeavesTheOtherDialsLongPress) {
    bindDial("hdg", 2);
    SDMultiEncoder& dial = manager->getConfiguration().multiEncoders[2];
    // Both encoders run single at a dial press.
    for (SDEncoder& encoder : dial.encoders) {
        encoder.dialPressCommands.items.emplace_back();
        encoder.dialPressCommands.items.back().commandSet.commands.emplace_back(single, "sd/test/single",
                                                                                kModeSingle);
    }
    host->advanceClock(1000); // a press time of 0 means no press
    connect();
    receive({sdAddContext("d2", "Encoder", "hdg")});
    const size_t start = host->journal().size();
    // d1 is held while d2 is pressed and released in the same frame; only d2's short press
    // switches the encoder, from 0 to 1.
    receive({sdContextEvent("Dial Down", "d1"), sdContextEvent("Dial Down", "d2"),
             sdContextEvent("Dial Up", "d2")});
    EXPECT_EQ(dial.currentEncoder, 1u) << "the short press switched";
    // Ten frames of 50 ms hold d1 for 500 ms, which this test takes as past the long-press delay.
    for (int i = 0; i < 10; ++i) {
        host->advanceClock(50);
        host->runFrame();
    }
    receive({sdContextEvent("Dial Up", "d1")});
    host->runFrames(3);
    // The long press fires once and the short press fires nothing.
    EXPECT_EQ(journalSince(start), (std::vector<std::string>{"sd/test/single once"}));
    EXPECT_EQ(dial.currentEncoder, 1u) << "the long press does not switch";
}

// Faulty messages of every kind end only themselves once the deck is connected: no command, no
// renamed or lost context, no message box.
TEST_F(StreamDeckManagerTest, FaultyEventsOfEveryKindChangeNothing) {
    std::vector<MessageBoxRequest> boxes;
    setMessageBoxOpener([&boxes](const MessageBoxRequest& box) { boxes.push_back(box); });
    connect();
    // Each text breaks one rule for its kind: a context that is not a string or is missing, ticks
    // that are missing, fractional or beyond 32 bits, an unknown context or device, a non-string
    // key name or id, an API version that is not a number or is missing, a group without an object
    // of messages, an extra member, or an unknown kind.
    const std::vector<std::string> faulty = {
        R"({"Message":"Key Down","Context":5})",
        R"({"Message":"Key Up"})",
        R"({"Message":"Dial Down","Context":true})",
        R"({"Message":"Dial Up","Context":null})",
        R"({"Message":"Encoder Rotate","Context":"d1"})",
        R"({"Message":"Encoder Rotate","Context":"d1","Ticks":1.5})",
        R"({"Message":"Encoder Rotate","Context":"d1","Ticks":4294967296})",
        R"({"Message":"Encoder Rotate","Context":"nowhere","Ticks":1})",
        R"({"Message":"Touch Tap","Context":7,"Hold":true})",
        R"({"Message":"Key Down","Context":"nowhere"})",
        R"({"Message":"Update Key Name","Device ID":"D1","Context":"k1","KeyName":3})",
        R"({"Message":"Update Key Name","Device ID":"D9","Context":"k1","KeyName":"other"})",
        R"({"Message":"Update Key Name","Device ID":"D1","Context":"nowhere","KeyName":"other"})",
        R"({"Message":"Hide Context","Device ID":5,"Context":"k1"})",
        R"({"Message":"Hide Context","Device ID":"D9","Context":"k1"})",
        R"({"Message":"Add Device"})",
        R"({"Message":"API Version","Version":"2"})",
        R"({"Message":"API Version"})",
        R"({"Message":"Group Message","Messages":"x"})",
        R"({"Message":"Group Message"})",
        R"({"Message":"Force Refresh","Extra":[1,2]})",
        R"({"Message":"Unknown Kind","Context":"k1"})",
    };
    const size_t start = host->journal().size();
    for (const std::string& text : faulty) {
        receive({text});
        // Two frames after each text, so any command queued would have run.
        host->runFrames(2);
        EXPECT_EQ(contextCount(), 2u) << text;
        ASSERT_NE(findContext("k1"), nullptr) << text;
        EXPECT_EQ(findContext("k1")->keyName, "gear") << text;
        EXPECT_EQ(manager->countCommandRequests(), 0u) << text;
    }
    EXPECT_TRUE(journalSince(start).empty());
    // The malformed version texts open no box, unlike a wrong version number.
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(manager->isConnected());
    setMessageBoxOpener(nullptr);
}

// A long press fires the dial-press commands of the shown encoder, or of the first one when the
// dial takes its logic from there, and does not switch encoders.
TEST_F(StreamDeckManagerTest, ALongDialPressFiresTheLogicEncodersPressCommandWithoutSwitching) {
    struct Case {
        bool usePrimaryEncoderLogic;
        std::vector<std::string> expected;
    };
    // Encoder 1 is shown. Without primary logic its own single press runs; with it, encoder 0's
    // continuous command runs.
    const Case cases[] = {{false, {"sd/test/single once"}},
                          {true, {"sd/test/continuous begin", "sd/test/continuous end"}}};
    bindDial("hdg", 3);
    SDMultiEncoder& dial = manager->getConfiguration().multiEncoders[2];
    // Encoder 0 runs continuous at a dial press; encoder 1 runs single.
    dial.encoders[0].dialPressCommands.items.emplace_back();
    dial.encoders[0].dialPressCommands.items.back().commandSet.commands.emplace_back(
        continuous, "sd/test/continuous", kModeContinuous);
    dial.encoders[1].dialPressCommands.items.emplace_back();
    dial.encoders[1].dialPressCommands.items.back().commandSet.commands.emplace_back(single, "sd/test/single",
                                                                                     kModeSingle);
    host->advanceClock(1000); // a press time of 0 means no press
    connect();
    for (const Case& c : cases) {
        dial.usePrimaryEncoderLogic = c.usePrimaryEncoderLogic;
        // Each case starts on the first encoder; the short press below moves to encoder 1.
        dial.currentEncoder = 0;
        receive({sdContextEvent("Dial Down", "d1"), sdContextEvent("Dial Up", "d1")});
        ASSERT_EQ(dial.currentEncoder, 1u);
        const size_t start = host->journal().size();
        // The long press starts on encoder 1 and is held for ten frames of 50 ms.
        receive({sdContextEvent("Dial Down", "d1")});
        for (int i = 0; i < 10; ++i) {
            host->advanceClock(50);
            host->runFrame();
        }
        receive({sdContextEvent("Dial Up", "d1")});
        host->runFrames(3);
        EXPECT_EQ(journalSince(start), c.expected) << c.usePrimaryEncoderLogic;
        // A long press never switches encoders.
        EXPECT_EQ(dial.currentEncoder, 1u);
    }
}

// A long press fires the dial-press commands the dial had when it was pressed: an edit of them, or
// a change of the logic dataref that picks among them, while the dial is held changes nothing of
// what fires.
TEST_F(StreamDeckManagerTest, ALongDialPressFiresTheCommandsItWasPressedWith) {
    const std::string logic = "sim/cockpit/autopilot/altitude";
    struct Case {
        const char* name;
        std::function<void(ConditionalCommandItem& chosen)> duringTheHold;
    };
    // While the dial is held, either the chosen item's commands are replaced or the logic dataref
    // moves to 100, which would choose the other item.
    const Case cases[] = {
        {"CommandsEdited",
         [this](ConditionalCommandItem& chosen) {
             chosen.commandSet.commands.clear();
             chosen.commandSet.commands.emplace_back(continuous, "sd/test/continuous", kModeContinuous);
         }},
        {"LogicDatarefChanged", [this, &logic](ConditionalCommandItem&) { host->setDataRef(logic, 100.0); }},
    };
    bindDial("hdg", 2);
    SDEncoder& encoder = manager->getConfiguration().multiEncoders[2].encoders[0];
    // Encoder 0's press items are chosen by the altitude dataref.
    encoder.encoderLogicDataref.bindByName(logic);
    host->advanceClock(1000); // a press time of 0 means no press
    connect();
    for (const Case& c : cases) {
        // With the dataref at 0, the first item, which tests equality with "0", is chosen at the
        // press.
        host->setDataRef(logic, 0.0);
        encoder.dialPressCommands.items.clear();
        // Chosen while the dataref is 0; the other item otherwise.
        encoder.dialPressCommands.items.emplace_back();
        encoder.dialPressCommands.items.back().test = LogicTest(LogicTest::kEqual, "0");
        encoder.dialPressCommands.items.back().commandSet.commands.emplace_back(single, "sd/test/single",
                                                                                kModeSingle);
        encoder.dialPressCommands.items.emplace_back();
        encoder.dialPressCommands.items.back().commandSet.commands.emplace_back(
            continuous, "sd/test/continuous", kModeContinuous);
        const size_t start = host->journal().size();
        receive({sdContextEvent("Dial Down", "d1")});
        // The change is made after the frame that handled the press, so it comes after the choice.
        c.duringTheHold(encoder.dialPressCommands.items.front());
        for (int i = 0; i < 10; ++i) {
            host->advanceClock(50);
            host->runFrame();
        }
        receive({sdContextEvent("Dial Up", "d1")});
        host->runFrames(3);
        // Both cases fire the single command chosen at the press.
        EXPECT_EQ(journalSince(start), (std::vector<std::string>{"sd/test/single once"})) << c.name;
    }
}

// After the reset time without dial activity the dial is back on its first encoder, and every dial
// bound to it shows the alert; with no reset time it stays.
TEST_F(StreamDeckManagerTest, TheResetTimeReturnsToTheFirstEncoderWithAnAlert) {
    struct Case {
        int32_t resetSeconds;
        int64_t waitMs;
        unsigned encoder;
        bool alerted;
    };
    // With a 5-second reset: 4900 ms keeps encoder 1 without an alert, while 5100 ms returns to
    // encoder 0 with an alert. A reset time of 0 keeps encoder 1 even after 60 s.
    const Case cases[] = {{5, 4900, 1, false}, {5, 5100, 0, true}, {0, 60000, 1, false}};
    bindDial("hdg", 3);
    SDMultiEncoder& dial = manager->getConfiguration().multiEncoders[2];
    for (const Case& c : cases) {
        dial.resetTime = c.resetSeconds;
        connect();
        // A short press moves the dial to encoder 1, which the reset must undo.
        receive({sdContextEvent("Dial Down", "d1"), sdContextEvent("Dial Up", "d1")});
        ASSERT_EQ(dial.currentEncoder, 1u);
        // Drains what the press sent, so only the alert from the wait is looked for.
        sentTexts();
        host->advanceClock(c.waitMs);
        host->runFrames(2);
        bool alerted = false;
        for (const std::string& text : sentTexts()) {
            alerted = alerted || text.find(R"("Message":"Alert Context")") != std::string::npos;
        }
        EXPECT_EQ(dial.currentEncoder, c.encoder) << c.waitMs;
        EXPECT_EQ(alerted, c.alerted) << c.waitMs;
        // Puts the dial back on its first encoder for the next case.
        dial.currentEncoder = 0;
    }
}

// A touch tap is a whole press; held, it runs the item's long-press set when there is one.
TEST_F(StreamDeckManagerTest, ATouchTapRunsTheNormalOrTheHeldSet) {
    struct Case {
        const char* tap;
        bool withLongSet;
        std::vector<std::string> expected;
    };
    // Hold missing, false or a string all count as a normal tap. Hold true runs the long-press set
    // when the item has one, and the normal set otherwise.
    const std::vector<Case> cases = {
        {R"({"Message":"Touch Tap","Context":"d1"})", true, {"sd/test/single once"}},
        {R"({"Message":"Touch Tap","Context":"d1","Hold":false})", true, {"sd/test/single once"}},
        {R"({"Message":"Touch Tap","Context":"d1","Hold":"yes"})", true, {"sd/test/single once"}},
        {R"({"Message":"Touch Tap","Context":"d1","Hold":true})",
         true,
         {"sd/test/continuous begin", "sd/test/continuous end"}},
        {R"({"Message":"Touch Tap","Context":"d1","Hold":true})", false, {"sd/test/single once"}},
    };
    connect();
    SDKeyDefinition& tapKey = manager->getConfiguration().multiEncoders[2].encoders[0].touchTapKey;
    for (const Case& c : cases) {
        // A fresh single item for each case, with the long-press set added only when the case asks
        // for it.
        tapKey.conditionalCommands.items.clear();
        tapKey.conditionalCommands.items.emplace_back();
        ConditionalCommandItem& item = tapKey.conditionalCommands.items.back();
        item.commandSet.commands.emplace_back(single, "sd/test/single", kModeSingle);
        if (c.withLongSet) {
            item.longPressCommandSet.commands.emplace_back(continuous, "sd/test/continuous", kModeContinuous);
            item.hasLongPress = true;
        }
        const size_t start = host->journal().size();
        receive({c.tap});
        host->runFrames(3);
        EXPECT_EQ(journalSince(start), c.expected) << c.tap << (c.withLongSet ? " with" : " without");
    }
}

// A typed number goes to the key's writable numeric dataref instead of its command; a read-only
// dataref says so and keeps the number.
TEST_F(StreamDeckManagerTest, AKeyPressWithATypedNumberEntersIt) {
    std::vector<MessageBoxRequest> boxes;
    setMessageBoxOpener([&boxes](const MessageBoxRequest& box) { boxes.push_back(box); });
    connect();
    SDKeyDefinition& key = manager->getConfiguration().keys[3];
    const size_t start = host->journal().size();
    // bindByName returns an empty text when the dataref is found.
    ASSERT_EQ(key.numericDataref.bindByName("sim/cockpit/autopilot/altitude"), "");
    // The keypad digits 4, 5 and 0 type "450" into the numeric buffer.
    for (const char* digit : {"QNT/Tovenal/Keypad_4", "QNT/Tovenal/Keypad_5", "QNT/Tovenal/Keypad_0"}) {
        host->commandOnce(digit);
    }
    receive({sdContextEvent("Key Down", "k1"), sdContextEvent("Key Up", "k1")});
    host->runFrames(2);
    // The press writes 450 into the key's numeric dataref and empties the buffer instead of
    // running the key's command.
    EXPECT_EQ(host->getDataRef("sim/cockpit/autopilot/altitude"), 450.0);
    EXPECT_STREQ(getNumericBuffer(), "");
    EXPECT_TRUE(journalSince(start).empty()) << "no command runs";

    // This dataref is read-only, so the typed number cannot be entered.
    ASSERT_EQ(key.numericDataref.bindByName("sim/cockpit2/autopilot/servos_on"), "");
    host->commandOnce("QNT/Tovenal/Keypad_7");
    receive({sdContextEvent("Key Down", "k1"), sdContextEvent("Key Up", "k1")});
    host->runFrames(2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, "The numeric dataref for key gear is a read-only dataref");
    // The refused number stays typed, and the key's command still does not run.
    EXPECT_STREQ(getNumericBuffer(), "7");
    EXPECT_TRUE(journalSince(start).empty());
    setMessageBoxOpener(nullptr);
}

// ---- The update pass ----

// The messages of the texts sent, a group's carried messages in order.
std::vector<json> sdSentMessages(const std::vector<std::string>& texts) {
    std::vector<json> messages;
    for (const std::string& text : texts) {
        // Skips any text that is not a JSON object beginning with a quoted member, so texts of
        // other forms are left out.
        if (text.empty() || text[0] != '{' || text[1] != '"') {
            continue;
        }
        const json message = json::parse(text);
        // A group's messages are keyed "0" to "n-1" and read in that order, so the list keeps the
        // order the companion would handle them in.
        if (message["Message"] == "Group Message") {
            for (size_t i = 0; i < message["Messages"].size(); ++i) {
                messages.push_back(message["Messages"][std::to_string(i)]);
            }
        } else {
            messages.push_back(message);
        }
    }
    return messages;
}

std::vector<std::string> sdMessageSummaries(const std::vector<json>& messages) {
    std::vector<std::string> summaries;
    for (const json& m : messages) {
        // Builds kind and context, then UUID, Image ID and Title when present, with strings as
        // they are and others dumped; for example "Update Image ID k1 0", or "Set Title d1  " for
        // an empty title.
        std::string line = m["Message"].get<std::string>() + " " + m["Context"].get<std::string>();
        for (const char* member : {"UUID", "Image ID", "Title"}) {
            if (m.contains(member)) {
                line += " " + (m[member].is_string() ? m[member].get<std::string>() : m[member].dump());
            }
        }
        summaries.push_back(line);
    }
    return summaries;
}

class StreamDeckUpdatePassTest : public StreamDeckManagerTest {
  protected:
    // The frame that reads the texts runs the pass; the next one flushes it.
    std::vector<std::string> passAfter(const std::vector<std::string>& texts) {
        // The frame run by receive reads the texts and runs the pass; the second frame flushes
        // what the pass queued.
        receive(texts);
        host->advanceClock(51);
        host->runFrame();
        return sentTexts();
    }

    std::vector<std::string> nextPass() {
        // Moves the clock 51 ms before the two frames, as passAfter does.
        host->advanceClock(51);
        host->runFrames(2);
        return sdMessageSummaries(sdSentMessages(sentTexts()));
    }

    // The image messages of what was sent so far and of the next pass.
    std::vector<std::string> sdPassesNow() {
        // What is already queued counts too, so an image sent by the frame of a receive is not
        // missed.
        std::vector<std::string> lines = sdMessageSummaries(sdSentMessages(sentTexts()));
        for (const std::string& line : nextPass()) {
            lines.push_back(line);
        }
        std::vector<std::string> images;
        for (const std::string& line : lines) {
            // Keeps the image messages for key contexts, both "Update Image ID k" and "Update Full
            // Image ID k".
            if (line.find("Image ID k") != std::string::npos) {
                images.push_back(line);
            }
        }
        return images;
    }
};

TEST_F(StreamDeckUpdatePassTest, AfterHelloEveryContextGetsLayoutImageAndTitleInOneGroupAndThenNothing) {
    const std::vector<std::string> texts =
        passAfter({LinkText::Hello, kSdDevice, sdAddContext("k1", "Keypad", "gear"),
                   sdAddContext("d1", "Encoder", "hdg")});
    // Exactly two texts: the Welcome, then one group that carries every context's messages.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], LinkText::Welcome);
    EXPECT_EQ(json::parse(texts[1])["Message"], "Group Message");
    const std::vector<json> messages = sdSentMessages(texts);
    // Dial d1 comes before key k1. The dial gets its image in full as image 0 and the key gets
    // only the image number, each followed by an empty title.
    EXPECT_EQ(sdMessageSummaries(messages),
              (std::vector<std::string>{"Set Layout d1 ", "Update Full Image ID d1 0", "Set Title d1  ",
                                        "Set Layout k1 ", "Update Image ID k1 0", "Set Title k1  "}));
    // The dial's full image carries 196 characters of Base64.
    EXPECT_EQ(messages[1]["Base64"].get<std::string>().size(), 196u);
    // A pass with nothing changed sends nothing.
    EXPECT_TRUE(nextPass().empty());
}

TEST_F(StreamDeckUpdatePassTest, ATitleFollowsItsLabelAndASingleChangeTravelsAlone) {
    connect();
    nextPass();
    SDKeyDefinition& key = manager->getConfiguration().keys[3];
    // getActiveItem returns the item the key's logic dataref now selects, so changing its lines
    // changes the shown title.
    key.conditionalLines.getActiveItem(&key.logicDataref).setLinesFromText("GEAR\nDOWN");
    host->advanceClock(51);
    host->runFrames(2);
    const std::vector<std::string> texts = sentTexts();
    // One change is sent as its own text, not wrapped in a group.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(json::parse(texts[0]),
              (json{{"Message", "Set Title"}, {"Context", "k1"}, {"Title", "GEAR\nDOWN"}}));
}

TEST_F(StreamDeckUpdatePassTest, InvalidUtf8InATitleIsReplaced) {
    connect();
    nextPass();
    SDKeyDefinition& key = manager->getConfiguration().keys[3];
    // The byte 0xFF is not valid UTF-8; the title carries U+FFFD in its place, which is EF BF BD
    // in UTF-8.
    key.conditionalLines.getActiveItem(&key.logicDataref).setLinesFromText("A\xff");
    EXPECT_EQ(nextPass(), std::vector<std::string>{"Set Title k1 A\xef\xbf\xbd"});
}

TEST_F(StreamDeckUpdatePassTest, AKeyNameMatchingNothingGetsOneResetAndThenNothing) {
    connect();
    nextPass();
    // "none" names no definition, so the context gets one reset and nothing more after it.
    receive({R"({"Message":"Update Key Name","Device ID":"D1","Context":"k1","KeyName":"none"})"});
    EXPECT_EQ(nextPass(), std::vector<std::string>{"Reset Context k1"});
    EXPECT_TRUE(nextPass().empty());
}

TEST_F(StreamDeckUpdatePassTest, AShortLayoutTextIsCachedWithoutItsText) {
    SDEncoder& encoder = manager->getConfiguration().multiEncoders[2].encoders[0];
    encoder.layouts.items.emplace_back();
    // A two-character layout text; updateUuid derives the uuid from the layout.
    encoder.layouts.items.back().layoutText = "{}";
    encoder.layouts.items.back().updateUuid();
    const std::string uuid = encoder.layouts.items.back().uuid;
    connect();
    sentTexts(); // the welcome; the pass leaves with the next frame
    host->advanceClock(51);
    host->runFrame();
    const std::vector<json> pass = sdSentMessages(sentTexts());
    ASSERT_GE(pass.size(), 2u);
    // The cache message carries the uuid with an empty BASE64 member, and then the layout is set
    // by that uuid.
    EXPECT_EQ(pass[0],
              (json{{"Message", "Set Layout Cache"}, {"Context", "d1"}, {"UUID", uuid}, {"BASE64", ""}}));
    EXPECT_EQ(pass[1], (json{{"Message", "Set Layout"}, {"Context", "d1"}, {"UUID", uuid}}));
}

TEST_F(StreamDeckUpdatePassTest, IdentifyingAKeyAsksTheCompanion) {
    connect();
    nextPass();
    // Identifying a key only asks the companion to show it.
    manager->identContext("k1");
    EXPECT_EQ(nextPass(), std::vector<std::string>{"Ident Context k1"});
}

// The tick image identifies a dial for three seconds; then the dial's own image comes back.
TEST_F(StreamDeckUpdatePassTest, ADialShowsTheTickImageForThreeSeconds) {
    ImageReference tick;
    // The tick image is found through the store's folders under this upper-case name, and its
    // texture number 42 is the image number sent.
    tick.Name = "QNT-SD-CHECKMARK.PNG";
    tick.upperName = tick.Name;
    tick.UUID = "tick";
    tick.Base64 = "VElDSw==";
    tick.textureId = 42;
    KeyPadConfigurationManager::getInstance()->imageFilesByFolder["sdtest"].push_back(tick);
    connect();
    nextPass();
    manager->identContext("d1");
    EXPECT_EQ(nextPass(), std::vector<std::string>{"Update Full Image ID d1 42"});
    // The ident began before the pass at +51 ms; with this wait and the next pass's 51 ms it is
    // 2992 ms old, still under three seconds.
    host->advanceClock(2890);
    EXPECT_TRUE(nextPass().empty()) << "still identified after 2992 ms";
    // One more pass brings it to 3043 ms, so the dial's own image 0 is sent again.
    EXPECT_EQ(nextPass(), std::vector<std::string>{"Update Image ID d1 0"}) << "back after 3043 ms";
    EXPECT_TRUE(nextPass().empty());
    // Removes the test folder so later tests do not find the tick image.
    KeyPadConfigurationManager::getInstance()->imageFilesByFolder.erase("sdtest");
}

// An image number already sent under one image goes in full again when another image has it now.
TEST_F(StreamDeckUpdatePassTest, AnImageNumberSentUnderAnotherImageGoesInFullAgain) {
    KeyPadConfigurationManager* store = KeyPadConfigurationManager::getInstance();
    // Caches an image under its uuid with texture number 7 and returns an always-true background
    // that shows it.
    const auto background = [store](const std::string& uuid, const std::string& base64) {
        ImageReference image;
        image.UUID = uuid;
        image.Base64 = base64;
        image.textureId = 7;
        store->cachedImages[uuid] = image;
        ColorItem item;
        item.test = LogicTest(LogicTest::kAlwaysTrue, "");
        item.backgroundImageMode = ColorItem::kOneImage;
        item.imageReference = image;
        return item;
    };
    SDKeyDefinition& gear = manager->getConfiguration().keys[3];
    gear.backgrounds.addItem(background("first", "Rklyc3Q="));
    connect();
    // Image 7 goes to k1 in full the first time it is sent.
    EXPECT_EQ(sdPassesNow(), std::vector<std::string>{"Update Full Image ID k1 7"});

    // The images were reloaded: number 7 is another picture now, shown by a second key.
    SDKeyDefinition& other = manager->getConfiguration().keys[4];
    other.name = "other";
    // A second picture also numbered 7, shown by key "other" through context k2.
    other.backgrounds.addItem(background("second", "U2Vjb25k"));
    manager->getConfiguration().rebuildNameMaps();
    receive({sdAddContext("k2", "Keypad", "other")});
    // The number was last sent with the first picture, so it goes in full again for the second.
    EXPECT_EQ(sdPassesNow(), std::vector<std::string>{"Update Full Image ID k2 7"});
    // Removes both images from the shared cache.
    store->cachedImages.erase("first");
    store->cachedImages.erase("second");
}

// ---- What a pass after an unchanged one must still send ----

class StreamDeckUnchangedPassTest;

// Before the contexts come, a case shapes key "gear" (context k1) or dial "hdg" (d1); after a
// pass that sent nothing it changes one thing, and the next pass must send exactly that.
struct SdUnchangedPassCase {
    const char* name;
    std::function<void(StreamDeckUnchangedPassTest&)> prepare;
    std::function<void(StreamDeckUnchangedPassTest&)> change;
    std::vector<std::string> expected;
};

// GoogleTest prints a parameter through a PrintTo overload found by argument lookup; this one
// prints the case name.
void PrintTo(const SdUnchangedPassCase& c, std::ostream* out) {
    *out << c.name;
}

const char* const kSdPassAltitude = "sim/cockpit/autopilot/altitude";
const char* const kSdPassTailNumber = "sim/aircraft/view/acf_tailnum";
const char* const kSdPassImage = "sdpass-image";
// Its md5Hex is the uuid the layout case expects.
const char* const kSdPassLayout = R"({"id":"sdpass"})";

LabelSegment sdPassSegment(int type) {
    LabelSegment segment;
    segment.type = type;
    return segment;
}

// What the model asks while an editor is open; editors set fields directly, without a revision.
bool sdPassEditorOpen = false;

// Installs services whose isEditorOpen reads the flag. The services stay installed, and TearDown
// sets the flag back to false so later tests see no open editor.
void sdPassOpenEditor(bool open) {
    KeyModelServices services;
    services.isEditorOpen = [] { return sdPassEditorOpen; };
    setKeyModelServices(services);
    sdPassEditorOpen = open;
}

// The label shown when no item applies: one line of one segment.
void sdPassShowSegment(SDKeyDefinition& key, const LabelSegment& segment) {
    // The label shown when no item applies: one line holding only the given segment.
    LabelLine line;
    line.segments.push_back(segment);
    key.conditionalLines.defaultItem.lines = {line};
}

// The accessors are public so the case functions, which are not members, can reach the fixture;
// gear is key slot 3 and hdg is dial slot 2, as SetUp bound them.
class StreamDeckUnchangedPassTest : public StreamDeckUpdatePassTest,
                                    public ::testing::WithParamInterface<SdUnchangedPassCase> {
  public:
    SDConfiguration& document() { return manager->getConfiguration(); }
    SDKeyDefinition& gear() { return document().keys[3]; }
    SDMultiEncoder& hdg() { return document().multiEncoders[2]; }
    xpsim::Host& simulator() { return *host; }
    void receiveTexts(const std::vector<std::string>& texts) { receive(texts); }
    std::vector<std::string> pass() { return nextPass(); }

  protected:
    void TearDown() override {
        sdPassEditorOpen = false;
        // Removes the image the ImagesMatchedAgain case put in the shared cache.
        KeyPadConfigurationManager::getInstance()->cachedImages.erase(kSdPassImage);
        StreamDeckUpdatePassTest::TearDown();
    }
};

TEST_P(StreamDeckUnchangedPassTest, TheNextPassSendsWhatChanged) {
    const SdUnchangedPassCase& c = GetParam();
    // Cases that need no preparation leave prepare null.
    if (c.prepare) {
        c.prepare(*this);
    }
    connect();
    // The first pass sends everything; the second must send nothing, so the change is all the
    // third can send.
    nextPass();
    ASSERT_TRUE(nextPass().empty()) << "nothing changed yet";
    c.change(*this);
    EXPECT_EQ(nextPass(), c.expected);
    EXPECT_TRUE(nextPass().empty()) << "then nothing again";
}

const SdUnchangedPassCase kSdUnchangedPassCases[] = {
    {"DatarefInTheTitle",
     [](StreamDeckUnchangedPassTest& t) {
         LabelSegment value = sdPassSegment(LabelSegment::kNumericData);
         // The altitude is shown as a number; set to 450, the title reads "450".
         value.Format = "%.0";
         value.dataref.bindByName(kSdPassAltitude);
         sdPassShowSegment(t.gear(), value);
     },
     [](StreamDeckUnchangedPassTest& t) { t.simulator().setDataRef(kSdPassAltitude, 450.0); },
     {"Set Title k1 450"}},
    {"DatarefChoosingTheDialLayout",
     [](StreamDeckUnchangedPassTest& t) {
         SDEncoder& encoder = t.hdg().encoders[0];
         // The layout item applies when the altitude equals 100, and the default layout is
         // emptied, so moving the altitude to 100 switches the layout.
         encoder.encoderLogicDataref.bindByName(kSdPassAltitude);
         SDLayoutItem item;
         item.logicTest = LogicTest(LogicTest::kEqual, "100");
         item.layoutText = kSdPassLayout;
         item.updateUuid();
         encoder.layouts.items.push_back(item);
         encoder.layouts.defaultItem.layoutText.clear();
     },
     [](StreamDeckUnchangedPassTest& t) { t.simulator().setDataRef(kSdPassAltitude, 100.0); },
     {"Set Layout Cache d1 " + md5Hex(kSdPassLayout), "Set Layout d1 " + md5Hex(kSdPassLayout),
      "Update Image ID d1 0", "Set Title d1  "}},
    {"CompareValueEditedThroughTheModel",
     [](StreamDeckUnchangedPassTest& t) {
         SDKeyDefinition& key = t.gear();
         // "FIVE" shows when the altitude equals 5 and "OTHER" otherwise; the altitude stays at 0,
         // so changing the compare value to "0" selects "FIVE".
         key.logicDataref.bindByName(kSdPassAltitude);
         ConditionalLinesItem item;
         item.test = LogicTest(LogicTest::kEqual, "5");
         item.setLinesFromText("FIVE");
         key.conditionalLines.items.push_back(item);
         key.conditionalLines.defaultItem.setLinesFromText("OTHER");
     },
     [](StreamDeckUnchangedPassTest& t) { t.gear().conditionalLines.items[0].test.setCompareValue("0"); },
     {"Set Title k1 FIVE"}},
    {"ContextBoundToAnotherName",
     [](StreamDeckUnchangedPassTest& t) {
         // Slot 4 becomes "other" with its own title, so k1 shows that title once it is renamed to
         // it.
         SDKeyDefinition& other = t.document().keys[4];
         other.name = "other";
         other.conditionalLines.defaultItem.setLinesFromText("OTHER");
         t.document().rebuildNameMaps();
     },
     [](StreamDeckUnchangedPassTest& t) {
         t.receiveTexts(
             {R"({"Message":"Update Key Name","Device ID":"D1","Context":"k1","KeyName":"other"})"});
     },
     {"Set Title k1 OTHER"}},
    {"FieldSetWhileAnEditorIsOpen",
     [](StreamDeckUnchangedPassTest& t) { t.gear().conditionalLines.defaultItem.setLinesFromText("GEAR"); },
     [](StreamDeckUnchangedPassTest& t) {
         // The field is set directly while an editor is open, with no revision; the pass must
         // still notice it.
         sdPassOpenEditor(true);
         t.gear().conditionalLines.defaultItem.lines[0].segments[0].Text = "EDITED";
     },
     {"Set Title k1 EDITED"}},
    {"FieldSetInTheFrameTheEditorClosed",
     [](StreamDeckUnchangedPassTest& t) { t.gear().conditionalLines.defaultItem.setLinesFromText("GEAR"); },
     [](StreamDeckUnchangedPassTest& t) {
         sdPassOpenEditor(true);
         // A pass runs while the editor is open, and the field is set and the editor closed before
         // the next pass.
         t.pass();
         t.gear().conditionalLines.defaultItem.lines[0].segments[0].Text = "EDITED";
         sdPassEditorOpen = false;
     },
     {"Set Title k1 EDITED"}},
    {"DefinitionRenamed",
     nullptr,
     [](StreamDeckUnchangedPassTest& t) {
         // The definition is renamed, so context k1, still announced as "gear", matches nothing
         // and gets a reset.
         t.gear().name = "gear 2";
         t.document().rebuildNameMaps();
     },
     {"Reset Context k1"}},
    {"EncoderSwitched",
     [](StreamDeckUnchangedPassTest& t) {
         t.hdg().encoders.resize(2);
         // Without primary logic, the dial's title comes from the shown encoder's touch tap key,
         // which is "SECOND" on encoder 1.
         t.hdg().usePrimaryEncoderLogic = false;
         t.hdg().encoders[1].touchTapKey.conditionalLines.defaultItem.setLinesFromText("SECOND");
     },
     [](StreamDeckUnchangedPassTest& t) { t.hdg().currentEncoder = 1; },
     {"Set Title d1 SECOND"}},
    {"FullRefreshAsked",
     nullptr,
     [](StreamDeckUnchangedPassTest& t) { t.receiveTexts({R"({"Message":"Force Refresh"})"}); },
     {"Set Layout d1 ", "Update Full Image ID d1 0", "Set Title d1  ", "Set Layout k1 ",
      "Update Image ID k1 0", "Set Title k1  "}},
    {"CustomStringChanged",
     [](StreamDeckUnchangedPassTest& t) {
         LabelSegment text = sdPassSegment(LabelSegment::kCustomString);
         // Index 3 reads the plugin's custom string 3, which the change writes through its
         // dataref.
         text.customStringIndex = 3;
         sdPassShowSegment(t.gear(), text);
     },
     [](StreamDeckUnchangedPassTest&) {
         char text[] = "HELLO";
         // Writes the six bytes of "HELLO" with its terminator at offset 0.
         XPLMSetDatab(XPLMFindDataRef("QNT/Tovenal/custom_string_3"), text, 0, sizeof text);
     },
     {"Set Title k1 HELLO"}},
    {"NumberTyped",
     [](StreamDeckUnchangedPassTest& t) {
         // The segment shows the numeric buffer, so typing 7 changes the title.
         sdPassShowSegment(t.gear(), sdPassSegment(LabelSegment::kNumericBuffer));
     },
     [](StreamDeckUnchangedPassTest& t) { t.simulator().commandOnce("QNT/Tovenal/Keypad_7"); },
     {"Set Title k1 7"}},
    {"BytesOfASubstringChanged",
     [](StreamDeckUnchangedPassTest& t) {
         LabelSegment bytes = sdPassSegment(LabelSegment::kSubstring);
         // Binds the tail number dataref, which must be found.
         ASSERT_EQ(bytes.dataref.bindByName(kSdPassTailNumber), "");
         bytes.substringEndIndex = 3;
         sdPassShowSegment(t.gear(), bytes);
         // Starts at "ABCD"; changing its bytes to "N123" must send the new title.
         t.simulator().setDataRefText(kSdPassTailNumber, "ABCD");
     },
     [](StreamDeckUnchangedPassTest& t) { t.simulator().setDataRefText(kSdPassTailNumber, "N123"); },
     {"Set Title k1 N123"}},
    {"ImagesMatchedAgain",
     [](StreamDeckUnchangedPassTest& t) {
         ImageReference image;
         image.UUID = kSdPassImage;
         image.Base64 = "SW1hZ2U=";
         image.textureId = 7;
         KeyPadConfigurationManager::getInstance()->cachedImages[kSdPassImage] = image;
         ColorItem item;
         item.test = LogicTest(LogicTest::kAlwaysTrue, "");
         item.backgroundImageMode = ColorItem::kOneImage;
         item.imageReference = image;
         t.gear().backgrounds.addItem(item);
     },
     [](StreamDeckUnchangedPassTest& t) {
         // The cached image's number changes from 7 to 9, and matching the references again must
         // send the new number in full.
         KeyPadConfigurationManager::getInstance()->cachedImages[kSdPassImage].textureId = 9;
         t.document().matchImageReferences();
     },
     {"Update Full Image ID k1 9"}},
};

// Each instance is named by its case, so a failure reports names like DatarefInTheTitle.
INSTANTIATE_TEST_SUITE_P(Changes, StreamDeckUnchangedPassTest, ::testing::ValuesIn(kSdUnchangedPassCases),
                         [](const ::testing::TestParamInfo<SdUnchangedPassCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

// One turn of an encoder dataref: IncrementMode as mode, the step as text, the starting value, the
// ticks turned, whether the direction is reversed, and the value expected.
struct SdDatarefTurnCase {
    const char* name;
    int mode;
    const char* step;
    double start;
    int32_t ticks;
    bool reverse;
    double expected;
};

class StreamDeckDatarefTurnTest : public PluginFixture {};

TEST_F(StreamDeckDatarefTurnTest, AnEncoderDatarefStepsWithinItsIncrementMode) {
    const char* const altitude = "sim/cockpit/autopilot/altitude";
    // With min 0, max 10 and step 2 from 9: mode 1 stops at 10, mode 2 wraps to 0, mode 3 gives 8
    // and mode 0 gives 11. Reversed, 3 ticks from 9 give 9 - 6 = 3. In mode 2, 1 - 2 wraps to 10.
    // Steps too large for any limit stop at 10 or 0.
    const SdDatarefTurnCase cases[] = {
        {"limits", 1, "2", 9, 1, false, 10},
        {"wrap", 2, "2", 9, 1, false, 0},
        {"up-down", 3, "2", 9, 1, false, 8},
        {"no limit", 0, "2", 9, 1, false, 11},
        {"reverse", 1, "2", 9, 3, true, 3},
        {"below min wraps to max", 2, "2", 1, -1, false, 10},
        {"fraction", 1, "0.5", 9, 1, false, 9.5},
        {"fraction reversed", 1, "0.5", 9, 1, true, 8.5},
        {"huge step saturates", 1, "99999999999999999999", 9, 100, false, 10},
        {"huge negative step saturates", 1, "-99999999999999999999", 9, 100, false, 0},
    };
    host->runFrames(3);
    for (const SdDatarefTurnCase& c : cases) {
        // A new encoder for each case, so no setting carries over.
        SDEncoder encoder;
        encoder.useEncoderDataref = true;
        encoder.encoderDatarefReverse = c.reverse;
        // bindByName returns an empty text when the dataref is found.
        ASSERT_EQ(encoder.encoderDataref.bindByName(altitude), "");
        encoder.encoderDataref.setMin("0");
        encoder.encoderDataref.setMax("10");
        encoder.encoderDataref.setIncrementAmount(c.step);
        encoder.encoderDataref.IncrementMode = c.mode;
        host->setDataRef(altitude, c.start);
        encoder.turn(c.ticks);
        EXPECT_EQ(host->getDataRef(altitude), c.expected) << c.name;
    }
}

TEST_F(StreamDeckDatarefTurnTest, AFractionalStepAndLimitsReadTheSameUnderADecimalCommaLocale) {
    DecimalCommaLocale comma;
    // Skips rather than fails when no locale with a decimal comma is available.
    if (!comma.isActive())
        GTEST_SKIP() << "no locale with a decimal comma could be had";
    const char* const altitude = "sim/cockpit/autopilot/altitude";
    host->runFrames(3);
    SDEncoder encoder;
    encoder.useEncoderDataref = true;
    ASSERT_EQ(encoder.encoderDataref.bindByName(altitude), "");
    // The texts use points, so they must parse the same under the comma locale: 9 goes to 9.5,
    // then stops at 9.75, and 40 steps down stop at 0.5.
    encoder.encoderDataref.setMin("0.5");
    encoder.encoderDataref.setMax("9.75");
    encoder.encoderDataref.setIncrementAmount("0.5");
    encoder.encoderDataref.IncrementMode = 1;
    host->setDataRef(altitude, 9.0);
    encoder.turn(1);
    EXPECT_EQ(host->getDataRef(altitude), 9.5);
    encoder.turn(1);
    EXPECT_EQ(host->getDataRef(altitude), 9.75);
    encoder.turn(-40);
    EXPECT_EQ(host->getDataRef(altitude), 0.5);
}

} // namespace
