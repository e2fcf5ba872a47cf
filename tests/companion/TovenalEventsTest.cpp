#include "CompanionFixture.h"

using nlohmann::json;

namespace {
json addContext(const std::string& device, const std::string& controller, const std::string& context,
                const std::string& keyName, int column, int row) {
    return json{{"Message", "Add Context"},
                {"Device ID", device},
                {"Controller", controller},
                {"Context", context},
                {"KeyName", keyName},
                {"Column", column},
                {"Row", row}};
}

using TovenalEvents = CompanionFixture;
} // namespace

TEST_F(TovenalEvents, AKeyShownBeforeItsDeviceAnnouncesBoth) {
    showKey("k1", "GEAR");
    EXPECT_EQ(queued(), (std::vector<json>{json{{"Message", "Add Device"}, {"Device ID", "dev1"}},
                                           addContext("dev1", "Keypad", "k1", "GEAR", 2, 1)}));
    EXPECT_NE(log().find("Got context before device, adding the device..."), std::string::npos);
    // Not connected to X-Plane: the key is cleared to its defaults.
    const auto requests = connection->requestsFor("k1");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0]["event"], "setImage");
    EXPECT_EQ(requests[1]["event"], "setTitle");
    EXPECT_EQ(requests[2]["payload"]["layout"], "Tovenal-Layout.json");

    showKey("k1", "OTHER");
    EXPECT_TRUE(queued().empty()) << "a context the device holds is not announced again";
}

TEST_F(TovenalEvents, PositionsComeFromTheCoordinatesOutsideMultiActions) {
    plugin->DeviceDidConnect("dev1", json::object());
    plugin->DeviceDidConnect("dev1", json::object());
    json inMulti = keyPayload("A", 3, 2);
    inMulti["isInMultiAction"] = true;
    plugin->WillAppearForAction(kAction, "multi", inMulti, "dev1");
    json noFlag = keyPayload("B", 3, 2);
    noFlag.erase("isInMultiAction");
    plugin->WillAppearForAction(kAction, "noflag", noFlag, "dev1");
    json badCoordinates = keyPayload("C", 3, 2);
    badCoordinates["coordinates"]["column"] = "three";
    badCoordinates["coordinates"]["row"] = 99999999999LL;
    plugin->WillAppearForAction(kAction, "odd", badCoordinates, "dev1");
    EXPECT_EQ(queued(), (std::vector<json>{json{{"Message", "Add Device"}, {"Device ID", "dev1"}},
                                           addContext("dev1", "Keypad", "multi", "A", 0, 0),
                                           addContext("dev1", "Keypad", "noflag", "B", 0, 0),
                                           addContext("dev1", "Keypad", "odd", "C", 0, 0)}));
}

TEST_F(TovenalEvents, ADialIsResetThroughItsLayout) {
    showDial("d1", "");
    const auto requests = connection->requestsFor("d1");
    ASSERT_EQ(requests.size(), 12u) << "icon, ten empty lines, default layout";
    EXPECT_EQ(requests[0]["payload"], (json{{"icon", "SDPlusIcon.png"}}));
    EXPECT_EQ(requests[1]["payload"], (json{{"line0", ""}}));
    EXPECT_EQ(requests[11]["event"], "setFeedbackLayout");
}

TEST_F(TovenalEvents, ForeignActionsAreAnnouncedButGetNoRequests) {
    plugin->WillAppearForAction("com.example.other", "x1", keyPayload("", 0, 0), "dev1");
    EXPECT_EQ(queued().size(), 2u);
    plugin->setTitle("x1", "ignored");
    EXPECT_TRUE(connection->requests().empty());
}

TEST_F(TovenalEvents, PressesAndTurnsBecomeMessages) {
    struct Case {
        const char* name;
        std::function<void()> event;
        std::vector<json> expected;
    };
    const std::string a = kAction;
    const std::vector<Case> cases = {
        {"key down",
         [&] { plugin->KeyDownForAction(a, "c", json::object(), "dev1"); },
         {json{{"Message", "Key Down"}, {"Context", "c"}}}},
        {"key up",
         [&] { plugin->KeyUpForAction(a, "c", json::object(), "dev1"); },
         {json{{"Message", "Key Up"}, {"Context", "c"}}}},
        {"dial down",
         [&] { plugin->DialDownForAction(a, "c", json::object(), "dev1"); },
         {json{{"Message", "Dial Down"}, {"Context", "c"}}}},
        {"dial up",
         [&] { plugin->DialUpForAction(a, "c", json::object(), "dev1"); },
         {json{{"Message", "Dial Up"}, {"Context", "c"}}}},
        {"dial press pressed",
         [&] {
             plugin->DialPressForAction(a, "c", json{{"pressed", true}}, "dev1");
         },
         {json{{"Message", "Dial Down"}, {"Context", "c"}}}},
        {"dial press released",
         [&] {
             plugin->DialPressForAction(a, "c", json{{"pressed", false}}, "dev1");
         },
         {json{{"Message", "Dial Up"}, {"Context", "c"}}}},
        {"dial press without flag",
         [&] {
             plugin->DialPressForAction(a, "c", json{{"pressed", 1}}, "dev1");
         },
         {}},
        {"rotate",
         [&] {
             plugin->DialRotateForAction(a, "c", json{{"ticks", -3}, {"pressed", true}}, "dev1");
         },
         {json{{"Message", "Encoder Rotate"}, {"Context", "c"}, {"Ticks", -3}, {"Pressed", true}}}},
        {"rotate without pressed",
         [&] {
             plugin->DialRotateForAction(a, "c", json{{"ticks", 2}}, "dev1");
         },
         {json{{"Message", "Encoder Rotate"}, {"Context", "c"}, {"Ticks", 2}, {"Pressed", false}}}},
        {"rotate with bad ticks",
         [&] {
             plugin->DialRotateForAction(a, "c", json{{"ticks", "2"}}, "dev1");
         },
         {}},
        {"rotate with huge ticks",
         [&] {
             plugin->DialRotateForAction(a, "c", json{{"ticks", 1e12}}, "dev1");
         },
         {}},
        {"tap",
         [&] {
             plugin->TouchTabForAction(a, "c", json{{"hold", true}}, "dev1");
         },
         {json{{"Message", "Touch Tap"}, {"Context", "c"}, {"Hold", true}}}},
        {"tap without hold",
         [&] { plugin->TouchTabForAction(a, "c", json::object(), "dev1"); },
         {json{{"Message", "Touch Tap"}, {"Context", "c"}, {"Hold", false}}}},
    };
    for (const Case& c : cases) {
        c.event();
        EXPECT_EQ(queued(), c.expected) << c.name;
    }
    EXPECT_NE(log().find("[WARNING] Ignoring a dial rotation"), std::string::npos);
}

TEST_F(TovenalEvents, AHiddenContextIsForgotten) {
    showKey("k1", "GEAR");
    queued();
    plugin->WillDisappearForAction(kAction, "k1", json::object(), "unknown-device");
    EXPECT_TRUE(queued().empty());
    plugin->WillDisappearForAction(kAction, "k1", json::object(), "dev1");
    plugin->WillDisappearForAction(kAction, "never-shown", json::object(), "dev1");
    EXPECT_EQ(queued(),
              (std::vector<json>{
                  json{{"Message", "Hide Context"}, {"Device ID", "dev1"}, {"Context", "k1"}},
                  json{{"Message", "Hide Context"}, {"Device ID", "dev1"}, {"Context", "never-shown"}}}));
    connection->clear();
    plugin->setTitle("k1", "gone");
    EXPECT_TRUE(connection->requests().empty());
}

TEST_F(TovenalEvents, TheInspectorRenamesAKey) {
    showKey("k1", "GEAR");
    queued();
    plugin->SendToPlugin(kAction, "k1", json{{"KeyName", 5}}, "");
    plugin->SendToPlugin(kAction, "k1", json::object(), "");
    plugin->SendToPlugin(kAction, "unknown", json{{"KeyName", "X"}}, "");
    EXPECT_TRUE(queued().empty());
    plugin->SendToPlugin(kAction, "k1", json{{"KeyName", "FLAPS"}}, "");
    EXPECT_EQ(queued(), (std::vector<json>{json{{"Message", "Update Key Name"},
                                                {"Device ID", "dev1"},
                                                {"Context", "k1"},
                                                {"KeyName", "FLAPS"}}}));
    plugin->resendAll();
    const json group = queued().at(0);
    EXPECT_EQ(group["Messages"]["2"]["KeyName"], "FLAPS");
}

TEST_F(TovenalEvents, ResendAllAnnouncesEverythingInOneGroup) {
    showKey("k2", "B", "devB");
    showKey("k1", "A", "devA");
    showDial("d1", "ENC", "devA");
    queued();
    plugin->resendAll();
    const auto messages = queued();
    ASSERT_EQ(messages.size(), 1u);
    const json& group = messages[0];
    EXPECT_EQ(group["Message"], "Group Message");
    const std::vector<json> expected = {
        json{{"Message", "API Version"}, {"Version", 3}},
        json{{"Message", "Add Device"}, {"Device ID", "devA"}},
        addContext("devA", "Encoder", "d1", "ENC", 0, 4),
        addContext("devA", "Keypad", "k1", "A", 2, 1),
        json{{"Message", "Add Device"}, {"Device ID", "devB"}},
        addContext("devB", "Keypad", "k2", "B", 2, 1),
        json{{"Message", "Force Refresh"}},
    };
    ASSERT_EQ(group["Messages"].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(group["Messages"][std::to_string(i)], expected[i]) << i;
    }
    EXPECT_NE(log().find("Sent 3 contexts for 2 devices"), std::string::npos);
}
