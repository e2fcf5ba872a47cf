/*
 * Tests the Stream Deck plugin kit's entry point and connection manager against a fake Stream Deck
 * application. RecordingPlugin turns each callback into one text line under a mutex, so the test
 * thread can read the sequence that the kit's own thread produced. KitSession runs esd_main on a
 * separate thread, with valid arguments aimed at the fake application's port, and joins it to get
 * the exit code. A connected test first waits for the plugin to connect and register. It then
 * sends events or issues requests and closes the connection, after which esd_main is expected to
 * return 0.
 */
#include "platform/esd/ESDConnectionManager.h"
#include "platform/esd/ESDMain.h"
#include "platform/esd/ESDPlugin.h"

#include "platform/sdapp/FakeStreamDeckApp.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using nlohmann::json;

namespace {
// Records every event as "<operation> <action> <context> <device> <payload>".
class RecordingPlugin : public ESDPlugin {
  public:
    // Each override forwards the action, context, device and payload, in that order, to one
    // recording line, so an event field the kit leaves empty shows up as an empty word between
    // spaces.
    void KeyDownForAction(const std::string& a, const std::string& c, const json& p,
                          const std::string& d) override {
        note("KeyDown", a, c, d, p);
    }
    void KeyUpForAction(const std::string& a, const std::string& c, const json& p,
                        const std::string& d) override {
        note("KeyUp", a, c, d, p);
    }
    void DialPressForAction(const std::string& a, const std::string& c, const json& p,
                            const std::string& d) override {
        note("DialPress", a, c, d, p);
    }
    void DialDownForAction(const std::string& a, const std::string& c, const json& p,
                           const std::string& d) override {
        note("DialDown", a, c, d, p);
    }
    void DialUpForAction(const std::string& a, const std::string& c, const json& p,
                         const std::string& d) override {
        note("DialUp", a, c, d, p);
    }
    void DialRotateForAction(const std::string& a, const std::string& c, const json& p,
                             const std::string& d) override {
        note("DialRotate", a, c, d, p);
    }
    void TouchTabForAction(const std::string& a, const std::string& c, const json& p,
                           const std::string& d) override {
        // The recorded name is "TouchTap", and it is this text that the event tests compare
        // against.
        note("TouchTap", a, c, d, p);
    }
    void WillAppearForAction(const std::string& a, const std::string& c, const json& p,
                             const std::string& d) override {
        note("WillAppear", a, c, d, p);
    }
    void WillDisappearForAction(const std::string& a, const std::string& c, const json& p,
                                const std::string& d) override {
        note("WillDisappear", a, c, d, p);
    }
    void DeviceDidConnect(const std::string& d, const json& info) override {
        // Device events have no action or context, so both words are empty and the line has three
        // spaces in a row before the device.
        note("DeviceDidConnect", "", "", d, info);
    }
    void DeviceDidDisconnect(const std::string& d) override {
        note("DeviceDidDisconnect", "", "", d, json::object());
    }
    void SystemDidWakeUp() override { note("SystemDidWakeUp", "", "", "", json::object()); }
    void SendToPlugin(const std::string& a, const std::string& c, const json& p,
                      const std::string& d) override {
        note("SendToPlugin", a, c, d, p);
    }
    void DidReceiveSettings(const std::string& a, const std::string& c, const json& p,
                            const std::string& d) override {
        note("DidReceiveSettings", a, c, d, p);
    }
    void DidReceiveGlobalSettings(const json& p) override { note("DidReceiveGlobalSettings", "", "", "", p); }
    // The recorder creates no action objects; it only sees the per-event callbacks above.
    std::shared_ptr<ESDAction> GetOrCreateAction(const std::string&, const std::string&) override {
        return nullptr;
    }

    // Returns a copy taken under the lock, so the caller can inspect it while the kit's thread
    // keeps appending.
    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> lock(mutex);
        return notes;
    }
    // Polls every 2 ms until at least count lines exist or 60 s pass, then returns whatever is
    // there. A short or long list then fails the caller's comparison instead of hanging.
    std::vector<std::string> waitForCalls(size_t count) {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (calls().size() < count && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(2ms);
        }
        return calls();
    }

  private:
    // Callbacks arrive on the kit's thread while the test reads from its own, so every append
    // holds the mutex.
    void note(const std::string& what, const std::string& a, const std::string& c, const std::string& d,
              const json& p) {
        std::lock_guard<std::mutex> lock(mutex);
        notes.push_back(what + " " + a + " " + c + " " + d + " " + p.dump());
    }
    std::mutex mutex;
    std::vector<std::string> notes;
};

// The program name leads the argument vector, as esd_main expects argv[0] to be one. The pointers
// taken from c_str stay valid because the caller's strings are not touched during the call.
int runEsdMain(const std::vector<std::string>& arguments, ESDBasePlugin& plugin) {
    std::vector<const char*> argv{"SD-Tovenal"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return esd_main(static_cast<int>(argv.size()), argv.data(), &plugin);
}

// The four flag and value pairs esd_main accepts, with a nonzero port and nonempty UUID, event and
// info.
std::vector<std::string> goodArguments(uint16_t port) {
    return {"-port",          std::to_string(port), "-pluginUUID", "PLUGIN-UUID",
            "-registerEvent", "registerPlugin",     "-info",       R"({"application":{"language":"de"}})"};
}

// esd_main on its own thread against the fake application, until the application closes.
class KitSession {
  public:
    KitSession(FakeStreamDeckApp& app, RecordingPlugin& plugin) {
        // The lambda captures app, plugin and this by reference, so both objects must outlive
        // finish. result_ is only read after join, which orders the write before the read.
        thread_ = std::thread([&] { result_ = runEsdMain(goodArguments(app.port()), plugin); });
    }
    int finish() {
        thread_.join();
        return result_;
    }

  private:
    std::thread thread_;
    int result_ = -1;
};
} // namespace

TEST(EsdMain, AWrongCommandLineEndsWithOne) {
    RecordingPlugin plugin;
    // Each line breaks one rule: a flag without a value, an extra pair, port 0, a non-numeric
    // port, a port above 65535, an empty UUID, an empty event, empty info, or an unknown flag in
    // place of -info.
    const std::vector<std::vector<std::string>> bad = {
        {"-port", "1", "-pluginUUID", "u", "-registerEvent"},
        {"-port", "1", "-pluginUUID", "u", "-registerEvent", "r", "-info", "{}", "-extra", "x"},
        {"-port", "0", "-pluginUUID", "u", "-registerEvent", "r", "-info", "{}"},
        {"-port", "abc", "-pluginUUID", "u", "-registerEvent", "r", "-info", "{}"},
        {"-port", "70000", "-pluginUUID", "u", "-registerEvent", "r", "-info", "{}"},
        {"-port", "1", "-pluginUUID", "", "-registerEvent", "r", "-info", "{}"},
        {"-port", "1", "-pluginUUID", "u", "-registerEvent", "", "-info", "{}"},
        {"-port", "1", "-pluginUUID", "u", "-registerEvent", "r", "-info", ""},
        {"-port", "1", "-pluginUUID", "u", "-registerEvent", "r", "-other", "{}"},
    };
    for (const auto& arguments : bad) {
        EXPECT_EQ(runEsdMain(arguments, plugin), 1) << ::testing::PrintToString(arguments);
    }
    // A rejected command line never reaches the plugin, so nothing is recorded.
    EXPECT_TRUE(plugin.calls().empty());
}

TEST(EsdMain, NoApplicationListeningEndsWithOne) {
    RecordingPlugin plugin;
    uint16_t port = 0;
    {
        // The fake application is destroyed at the end of this block, leaving a port number with
        // nothing expected to listen, so connecting fails and esd_main returns 1.
        FakeStreamDeckApp gone;
        port = gone.port();
    }
    EXPECT_EQ(runEsdMain(goodArguments(port), plugin), 1);
}

TEST(EsdConnection, RegistersDeliversEveryEventAndEndsWhenClosed) {
    FakeStreamDeckApp app;
    RecordingPlugin plugin;
    KitSession session(app, plugin);
    ASSERT_TRUE(app.waitForPlugin(60s));
    // The first message the application receives must be the registration, built from
    // -registerEvent and -pluginUUID.
    const auto registration = app.waitFor([](const json&) { return true; }, 60s);
    ASSERT_TRUE(registration);
    EXPECT_EQ(*registration, (json{{"event", "registerPlugin"}, {"uuid", "PLUGIN-UUID"}}));

    const json payload{{"ticks", 2}};
    // A missing action, context or device arrives as an empty word, and a missing payload arrives
    // as {}. The didReceiveSettings payload is a string, not an object, and still arrives as {}.
    // The unknown event name and the numeric event produce no call.
    const std::vector<std::pair<json, std::string>> events = {
        {{{"event", "keyDown"}, {"action", "a"}, {"context", "c"}, {"device", "d"}, {"payload", payload}},
         "KeyDown a c d {\"ticks\":2}"},
        {{{"event", "keyUp"}, {"action", "a"}, {"context", "c"}, {"device", "d"}}, "KeyUp a c d {}"},
        {{{"event", "dialPress"}, {"context", "c"}, {"payload", {{"pressed", true}}}},
         "DialPress  c  {\"pressed\":true}"},
        {{{"event", "dialDown"}, {"context", "c"}}, "DialDown  c  {}"},
        {{{"event", "dialUp"}, {"context", "c"}}, "DialUp  c  {}"},
        {{{"event", "dialRotate"}, {"context", "c"}, {"payload", payload}}, "DialRotate  c  {\"ticks\":2}"},
        {{{"event", "touchTap"}, {"context", "c"}}, "TouchTap  c  {}"},
        {{{"event", "willAppear"}, {"context", "c"}, {"device", "d"}}, "WillAppear  c d {}"},
        {{{"event", "willDisappear"}, {"context", "c"}, {"device", "d"}}, "WillDisappear  c d {}"},
        {{{"event", "deviceDidConnect"}, {"device", "d"}, {"deviceInfo", {{"type", 7}}}},
         "DeviceDidConnect   d {\"type\":7}"},
        {{{"event", "deviceDidDisconnect"}, {"device", "d"}}, "DeviceDidDisconnect   d {}"},
        {{{"event", "systemDidWakeUp"}}, "SystemDidWakeUp    {}"},
        {{{"event", "sendToPlugin"}, {"action", "a"}, {"context", "c"}, {"payload", {{"KeyName", "K"}}}},
         "SendToPlugin a c  {\"KeyName\":\"K\"}"},
        {{{"event", "didReceiveSettings"}, {"context", "c"}, {"payload", "not an object"}},
         "DidReceiveSettings  c  {}"},
        {{{"event", "didReceiveGlobalSettings"}}, "DidReceiveGlobalSettings    {}"},
        {{{"event", "titleParametersDidChange"}, {"context", "c"}}, ""},
        {{{"event", 5}}, ""},
        // After the events that call nothing: a call they made would come before this one.
        {{{"event", "systemDidWakeUp"}}, "SystemDidWakeUp    {}"},
    };
    std::vector<std::string> expected;
    for (const auto& [event, call] : events) {
        app.send(event);
        if (!call.empty()) {
            expected.push_back(call);
        }
    }
    EXPECT_EQ(plugin.waitForCalls(expected.size()), expected);

    // Closing the socket ends esd_main's loop; a clean close gives exit code 0.
    app.closeConnection();
    EXPECT_EQ(session.finish(), 0);
}

TEST(EsdConnection, RequestsFromTwoThreadsArriveWholeAndInOrder) {
    FakeStreamDeckApp app;
    RecordingPlugin plugin;
    KitSession session(app, plugin);
    ASSERT_TRUE(app.waitForPlugin(60s));
    ASSERT_TRUE(app.waitFor([](const json& m) { return m.value("event", "") == "registerPlugin"; }, 60s));
    // The kit hands the plugin its connection manager once it is connected; the requests below go
    // through it.
    auto connection = plugin.GetConnectionManager();
    ASSERT_NE(connection, nullptr);
    constexpr int perThread = 200;
    auto sendTitles = [&](const std::string& context) {
        for (int i = 0; i < perThread; ++i) {
            // Two threads call SetTitle at once; each context's titles must arrive as whole
            // messages in the order that context sent them.
            connection->SetTitle(std::to_string(i), context, kESDSDKTarget_HardwareAndSoftware);
        }
    };
    std::thread first(sendTitles, "one");
    std::thread second(sendTitles, "two");
    first.join();
    second.join();
    connection->SetFeedback(json{{"line0", "x"}}, "dial");
    connection->SetFeedbackLayout("layouts/a.json", "dial");
    connection->SetImage("data:image/png;base64,AAAA", "key", kESDSDKTarget_HardwareAndSoftware, 1);
    connection->ShowOKForContext("key");
    connection->ShowAlertForContext("key");

    for (const std::string context : {"one", "two"}) {
        for (int i = 0; i < perThread; ++i) {
            const auto title = app.waitFor(request("setTitle", context), 60s);
            ASSERT_TRUE(title);
            // kESDSDKTarget_HardwareAndSoftware is sent as target 0.
            EXPECT_EQ((*title)["payload"], (json{{"title", std::to_string(i)}, {"target", 0}}));
        }
    }
    EXPECT_EQ(app.waitFor(request("setFeedback", "dial"), 60s)->at("payload"), (json{{"line0", "x"}}));
    EXPECT_EQ(app.waitFor(request("setFeedbackLayout", "dial"), 60s)->at("payload"),
              (json{{"layout", "layouts/a.json"}}));
    EXPECT_EQ(app.waitFor(request("setImage", "key"), 60s)->at("payload"),
              (json{{"image", "data:image/png;base64,AAAA"}, {"state", 1}, {"target", 0}}));
    EXPECT_TRUE(app.waitFor(request("showOk", "key"), 60s));
    EXPECT_TRUE(app.waitFor(request("showAlert", "key"), 60s));

    app.closeConnection();
    EXPECT_EQ(session.finish(), 0);
    // After the socket closed, requests go nowhere and harm nothing.
    connection->SetTitle("late", "one", kESDSDKTarget_HardwareAndSoftware);
}

TEST(EsdConnection, ABrokenEventOrAFailingHandlerIsCaught) {
    // Throwing overrides only KeyDown, so a key-down records nothing and any recorded line comes
    // from another event.
    struct Throwing : RecordingPlugin {
        void KeyDownForAction(const std::string&, const std::string&, const json&,
                              const std::string&) override {
            throw std::runtime_error("handler failed");
        }
    } plugin;
    // Built directly, without esd_main or a socket, so DispatchEvent can be fed raw text; port 1
    // is never connected.
    ESDConnectionManager connection(1, "u", "r", "{}", &plugin);
    // Text that is not JSON and JSON that is not an object are both dropped without a callback.
    connection.DispatchEvent("{not json");
    connection.DispatchEvent("[1]");
    EXPECT_NO_THROW(connection.DispatchEvent(R"({"event":"keyDown","context":"c"})"));
    connection.DispatchEvent(R"({"event":"keyUp","context":"c"})");
    // The keyUp after the failing handler still arrives, which shows the exception was caught and
    // dispatch goes on.
    EXPECT_EQ(plugin.calls(), std::vector<std::string>{"KeyUp  c  {}"});
}
