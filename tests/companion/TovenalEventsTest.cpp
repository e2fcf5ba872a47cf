/*
 * Calls the plugin's Stream Deck handlers directly and checks what they produce: the messages
 * queued for X-Plane, read through queued(), and the requests recorded on the connection. The
 * cases cover a context that arrives before its device, where a key's position comes from, what a
 * reset sends to keys and dials, and actions with another identifier. They also cover dropping
 * input while unlinked, with a bound on the announcements kept, as well as hiding, renaming from
 * the inspector, and the single group that resendAll builds.
 */
#include "CompanionFixture.h"

using nlohmann::json;

namespace {
// Builds the Add Context message the plugin queues, with the key's position given as column and
// row.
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
    // A key on a device not yet seen queues Add Device ahead of its Add Context, here at column 2,
    // row 1.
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
    // Connecting the same device twice queues only one Add Device.
    plugin->DeviceDidConnect("dev1", json::object());
    plugin->DeviceDidConnect("dev1", json::object());
    // All three keys get position 0, 0: one inside a multi-action, one whose payload lacks the
    // multi-action flag, and one whose coordinates are a string and a number too large.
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
    // The dial's icon comes first, then its ten text lines from line0 onward are emptied, and the
    // default layout comes last.
    EXPECT_EQ(requests[1]["payload"], (json{{"line0", ""}}));
    EXPECT_EQ(requests[11]["event"], "setFeedbackLayout");
}

TEST_F(TovenalEvents, ForeignActionsAreAnnouncedButGetNoRequests) {
    plugin->WillAppearForAction("com.example.other", "x1", keyPayload("", 0, 0), "dev1");
    // The foreign action is still announced with its device, two messages, but setTitle sends it
    // no request.
    EXPECT_EQ(queued().size(), 2u);
    plugin->setTitle("x1", "ignored");
    EXPECT_TRUE(connection->requests().empty());
}

// Not linked to X-Plane: what the pilot does is dropped, never kept for the link; what the Stream
// Deck shows is kept, within a bound.
TEST_F(TovenalEvents, InputIsDroppedAndAnnouncementsKeptWhileTheLinkIsDown) {
    showKey("k1", "GEAR");
    showDial("d1", "HDG");
    plugin->KeyDownForAction(kAction, "k1", json::object(), "dev1");
    plugin->KeyUpForAction(kAction, "k1", json::object(), "dev1");
    plugin->DialPressForAction(kAction, "d1", json{{"pressed", true}}, "dev1");
    plugin->DialUpForAction(kAction, "d1", json::object(), "dev1");
    plugin->DialRotateForAction(kAction, "d1", json{{"ticks", 2}}, "dev1");
    plugin->TouchTabForAction(kAction, "d1", json{{"hold", true}}, "dev1");
    plugin->SendToPlugin(kAction, "k1", json{{"KeyName", "FLAPS"}}, "dev1");
    plugin->WillDisappearForAction(kAction, "d1", json::object(), "dev1");
    // Of these eight events only the rename and the hide are kept; every press, turn and tap is
    // dropped.
    std::vector<std::string> kinds;
    for (const json& message : queued()) {
        kinds.push_back(message["Message"]);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"Add Device", "Add Context", "Add Context", "Update Key Name",
                                               "Hide Context"}));

    // Ten more Add Device messages than the bound, so the ten oldest, device0 to device9, must be
    // gone.
    const size_t devices = XPlaneManager::kMaxKeptMessages + 10;
    for (size_t i = 0; i < devices; ++i) {
        plugin->DeviceDidConnect("device" + std::to_string(i), json::object());
    }
    const std::vector<json> kept = queued();
    ASSERT_EQ(kept.size(), XPlaneManager::kMaxKeptMessages);
    EXPECT_EQ(kept.front()["Device ID"], "device10") << "the oldest are dropped";
    EXPECT_EQ(kept.back()["Device ID"], "device" + std::to_string(devices - 1));
    const std::string warning = "[WARNING] More than 4096 Stream Deck events waited for X-Plane; the oldest "
                                "are dropped";
    const std::string text = log();
    EXPECT_NE(text.find(warning), std::string::npos) << text.substr(0, 2000);
    EXPECT_EQ(text.find(warning), text.rfind(warning)) << "one line, not one per event";
}

TEST_F(TovenalEvents, AHiddenContextIsForgotten) {
    showKey("k1", "GEAR");
    queued();
    // A hide from a device that does not hold the context queues nothing, while a context never
    // shown on a known device is still announced as hidden.
    plugin->WillDisappearForAction(kAction, "k1", json::object(), "unknown-device");
    EXPECT_TRUE(queued().empty());
    plugin->WillDisappearForAction(kAction, "k1", json::object(), "dev1");
    plugin->WillDisappearForAction(kAction, "never-shown", json::object(), "dev1");
    EXPECT_EQ(queued(),
              (std::vector<json>{
                  json{{"Message", "Hide Context"}, {"Device ID", "dev1"}, {"Context", "k1"}},
                  json{{"Message", "Hide Context"}, {"Device ID", "dev1"}, {"Context", "never-shown"}}}));
    connection->clear();
    // Once hidden, the context is forgotten, so setTitle finds nothing to send to.
    plugin->setTitle("k1", "gone");
    EXPECT_TRUE(connection->requests().empty());
}

TEST_F(TovenalEvents, TheInspectorRenamesAKey) {
    showKey("k1", "GEAR");
    queued();
    // A name that is not a string, a missing name and an unknown context are each ignored without
    // a message.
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
    // In the resend group members 0 and 1 are API Version and Add Device, so member 2 is the key's
    // context, now carrying its new name.
    EXPECT_EQ(group["Messages"]["2"]["KeyName"], "FLAPS");
}

TEST_F(TovenalEvents, ResendAllAnnouncesEverythingInOneGroup) {
    // Shown out of order on two devices; the group lists the devices, and within each the
    // contexts, sorted by name, after API Version and before Force Refresh.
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
