/*
 * Drives the companion's handling of messages from the X-Plane side by feeding JSON text straight
 * into manager->processMessage. It then checks three results: the Stream Deck requests recorded on
 * the connection, the files written under images/ and layouts/, and the log. Each test starts with
 * a key "key" and a dial "dial" already shown, and with everything that showing them caused
 * already cleared, so requests() holds only what the message under test produced. The cases cover
 * titles, signals and resets, the image and layout caches with their Base64 checks, refusal of
 * malformed input, and group messages with their order and nesting limit.
 */
#include "CompanionFixture.h"

#include "common/Base64.h"

#include <algorithm>
#include <filesystem>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
// Thirty-two lowercase hex characters; the hostile-UUID test shows the same digits in upper case
// are refused, so this exact form is what the layout cache accepts.
const std::string kUuid = "0123456789abcdef0123456789abcdef";
// The explicit lengths 8 and 11 keep the control and NUL bytes inside the strings, so the stored
// image must round-trip binary data byte for byte instead of stopping at the first NUL.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("pixels\0more", 11);

class PluginRequests : public CompanionFixture {
  protected:
    void SetUp() override {
        CompanionFixture::SetUp();
        showKey("key", "GEAR");
        showDial("dial", "HDG");
        // queued() drains the device and context announcements made by showing the two controls,
        // and clear() drops the requests they sent, so each test counts only what its own messages
        // cause.
        queued();
        connection->clear();
    }
    // Serialises the message and hands it over as text, the same path a frame read from the link
    // takes.
    void receive(const json& message) { manager->processMessage(message.dump()); }
    std::vector<json> requests() const { return connection->requests(); }
};

json titleMessage(const std::string& context, const std::string& title) {
    return json{{"Message", "Set Title"}, {"Context", context}, {"Title", title}};
}
} // namespace

TEST_F(PluginRequests, KeySignalsAndResetsReachTheContext) {
    receive(titleMessage("key", "DOWN"));
    receive(json{{"Message", "Ident Context"}, {"Context", "key"}});
    receive(json{{"Message", "Alert Context"}, {"Context", "dial"}});
    receive(json{{"Message", "Reset Context"}, {"Context", "key"}});
    receive(titleMessage("nobody", "x"));
    const auto sent = requests();
    // Five messages give six requests: the unknown context "nobody" sends nothing, and the reset
    // sends three.
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(
        sent[0],
        (json{{"event", "setTitle"}, {"context", "key"}, {"payload", {{"title", "DOWN"}, {"target", 0}}}}));
    EXPECT_EQ(sent[1], (json{{"event", "showOk"}, {"context", "key"}}));
    EXPECT_EQ(sent[2], (json{{"event", "showAlert"}, {"context", "dial"}}));
    // A reset clears the key in a fixed order: an empty image, then an empty title, then the
    // default layout.
    EXPECT_EQ(sent[3]["payload"]["image"], "");
    EXPECT_EQ(sent[4]["payload"]["title"], "");
    EXPECT_EQ(sent[5]["payload"]["layout"], "Tovenal-Layout.json");
}

TEST_F(PluginRequests, AFullImageIsStoredAndReusedByNumber) {
    const std::string base64 = base64Encode(kPng);
    // The full message carries the data and stores it as images/7.png; the following "Update Image
    // ID" for the dial names only the number and is served from that store.
    receive(json{{"Message", "Update Full Image ID"},
                 {"Context", "key"},
                 {"Image ID", 7},
                 {"State", 5},
                 {"Base64", base64}});
    receive(json{{"Message", "Update Image ID"}, {"Context", "dial"}, {"Image ID", 7}, {"State", 0}});
    EXPECT_EQ(readWholeFile("images/7.png"), kPng);
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    // A key gets the picture inline as a data URL, while the dial's feedback gets the path of the
    // stored file.
    EXPECT_EQ(sent[0]["payload"]["image"], "data:image/png;base64," + base64);
    EXPECT_EQ(sent[1],
              (json{{"event", "setFeedback"}, {"context", "dial"}, {"payload", {{"icon", "images/7.png"}}}}));

    // Sending the same number with other data overwrites the file and the key's inline picture,
    // and the log records the update.
    const std::string changed = base64Encode("other picture");
    receive(
        json{{"Message", "Update Full Image ID"}, {"Context", "key"}, {"Image ID", 7}, {"Base64", changed}});
    EXPECT_EQ(readWholeFile("images/7.png"), "other picture");
    EXPECT_NE(log().find("Updated Image Data"), std::string::npos);
    EXPECT_EQ(requests().back()["payload"]["image"], "data:image/png;base64," + changed);
}

TEST_F(PluginRequests, ANewConnectionNeedsTheFullImageAgain) {
    receive(json{{"Message", "Update Full Image ID"},
                 {"Context", "key"},
                 {"Image ID", 7},
                 {"Base64", base64Encode(kPng)}});
    // After resendAll the number alone no longer finds the data, so a number-only update sends
    // nothing and logs the missing data instead.
    plugin->resendAll();
    connection->clear();
    receive(json{{"Message", "Update Image ID"}, {"Context", "key"}, {"Image ID", 7}});
    EXPECT_TRUE(requests().empty());
    EXPECT_NE(log().find("Image is mising base64"), std::string::npos);
}

TEST_F(PluginRequests, InvalidBase64KeepsTheImageFileAndCache) {
    const std::string base64 = base64Encode(kPng);
    receive(
        json{{"Message", "Update Full Image ID"}, {"Context", "key"}, {"Image ID", 7}, {"Base64", base64}});
    connection->clear();
    // Three inputs that cannot decode: a length that is not a multiple of four, a character
    // outside the alphabet, and padding in the middle.
    for (const char* bad : {"abc", "ab!d", "a==b"}) {
        receive(
            json{{"Message", "Update Full Image ID"}, {"Context", "key"}, {"Image ID", 7}, {"Base64", bad}});
    }
    EXPECT_TRUE(requests().empty());
    // Every refused update leaves the earlier file in place, and the data cached under number 7
    // still serves a later number-only update.
    EXPECT_EQ(readWholeFile("images/7.png"), kPng);
    EXPECT_NE(log().find("[ERROR] Image 7 is not valid Base64"), std::string::npos);
    receive(json{{"Message", "Update Image ID"}, {"Context", "key"}, {"Image ID", 7}});
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0]["payload"]["image"], "data:image/png;base64," + base64);
}

TEST_F(PluginRequests, LayoutsAreCachedAsFilesByUuid) {
    const std::string layout = "{\"id\":\"custom\",\"items\":[]}";
    receive(json{{"Message", "Set Layout Cache"},
                 {"Context", "dial"},
                 {"UUID", kUuid},
                 {"BASE64", base64Encode(layout + std::string("\0junk", 5))}});
    receive(json{{"Message", "Set Layout"}, {"Context", "dial"}, {"UUID", kUuid}});
    // An empty UUID falls back to the default layout file.
    receive(json{{"Message", "Set Layout"}, {"Context", "dial"}, {"UUID", ""}});
    EXPECT_EQ(readWholeFile("layouts/" + kUuid + ".json"), layout) << "written up to the first NUL";
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], (json{{"event", "setFeedbackLayout"},
                             {"context", "dial"},
                             {"payload", {{"layout", "layouts/" + kUuid + ".json"}}}}));
    // Caching a layout also applies it to the context, so the cache message and the Set Layout
    // send identical requests.
    EXPECT_EQ(sent[1], sent[0]);
    EXPECT_EQ(sent[2]["payload"]["layout"], "Tovenal-Layout.json");
}

TEST_F(PluginRequests, InvalidBase64KeepsTheCachedLayoutFile) {
    const std::string layout = "{\"id\":\"custom\",\"items\":[]}";
    receive(json{{"Message", "Set Layout Cache"},
                 {"Context", "dial"},
                 {"UUID", kUuid},
                 {"BASE64", base64Encode(layout)}});
    // Data that does not decode leaves the previously cached file untouched and logs an error
    // naming the UUID.
    receive(json{{"Message", "Set Layout Cache"}, {"Context", "dial"}, {"UUID", kUuid}, {"BASE64", "ab!d"}});
    EXPECT_EQ(readWholeFile("layouts/" + kUuid + ".json"), layout);
    EXPECT_NE(log().find("[ERROR] Layout " + kUuid + " is not valid Base64"), std::string::npos);
}

TEST_F(PluginRequests, AHostileLayoutUuidWritesNothing) {
    for (const std::string& uuid :
         std::vector<std::string>{"../../x", "../layouts/" + kUuid, "ABCDEF0123456789ABCDEF0123456789"}) {
        receive(json{{"Message", "Set Layout Cache"},
                     {"Context", "dial"},
                     {"UUID", uuid},
                     {"BASE64", base64Encode("{}")}});
        receive(json{{"Message", "Set Layout"}, {"Context", "dial"}, {"UUID", uuid}});
    }
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(fs::is_empty("layouts"));
    // Scans the whole temporary folder so that a write which escaped layouts/ would still be
    // caught.
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
        EXPECT_NE(entry.path().filename(), "x.json") << entry.path();
    }
    EXPECT_NE(log().find("[WARNING] Ignoring a layout with the invalid UUID \"../../x\""), std::string::npos);
}

TEST_F(PluginRequests, FaultyMessagesAreLoggedAndChangeNothing) {
    // Each frame fails in its own way: not JSON, empty, a missing or mistyped title, an image
    // number that is a string, a fraction or too large, a layout cache without data, a group whose
    // Messages is an array, and arrays nested 100 deep.
    const std::vector<std::string> faulty = {
        "not json",
        "",
        R"({"Message":"Set Title","Context":"key"})",
        R"({"Message":"Set Title","Context":"key","Title":5})",
        R"({"Message":"Update Image ID","Context":"key","Image ID":"7"})",
        R"({"Message":"Update Image ID","Context":"key","Image ID":7.5})",
        R"({"Message":"Update Image ID","Context":"key","Image ID":1099511627776})",
        R"({"Message":"Set Layout Cache","Context":"dial","UUID":"0123456789abcdef0123456789abcdef"})",
        R"({"Message":"Group Message","Messages":[{"Message":"Set Title","Context":"key","Title":"x"}]})",
        std::string(100, '[') + std::string(100, ']'),
    };
    for (const std::string& text : faulty) {
        manager->processMessage(text);
        // Every one is logged with the frame verbatim after a blank line.
        EXPECT_NE(log().find("Invalid JSON format. Data was:\n\n" + text + "\n"), std::string::npos) << text;
    }
    EXPECT_TRUE(requests().empty());
}

// A frame that forges a line of the log, with terminal escapes and bytes that are not UTF-8, stays
// on its one line, escaped.
TEST_F(PluginRequests, AnInvalidFrameIsLoggedEscapedOnItsOneLine) {
    const std::string before = log();
    manager->processMessage("x\n01-01-2026 00:00:00 Got Welcome Message\x1b[2J\xff");
    // Only the log text this frame added is examined.
    const std::string added = log().substr(before.size());
    const std::string frameLine = "x\\n01-01-2026 00:00:00 Got Welcome Message\\x1b[2J\\xff\n";
    ASSERT_GE(added.size(), frameLine.size()) << added;
    EXPECT_EQ(added.substr(added.size() - frameLine.size()), frameLine) << added;
    EXPECT_NE(added.find("Invalid JSON format. Data was:\n\n" + frameLine), std::string::npos) << added;
    // The frame's own newline was turned into the two characters backslash and n, so three
    // newlines remain.
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 3) << "the line, the blank, the frame's line";
}

TEST_F(PluginRequests, UnknownOrNamelessMessagesAreIgnoredQuietly) {
    for (const char* text :
         {R"({"Message":5})", R"({"Context":"key"})", R"({"Message":"Fly Me"})", "[1,2]", "7",
          R"({"Message":"Group Message"})", R"({"Message":"Group Message","Messages":{"x":1}})"}) {
        // None of these counts as a faulty frame: each passes without a request and without an
        // Invalid JSON line.
        manager->processMessage(text);
    }
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(log().find("Invalid JSON"), std::string::npos);
}

TEST_F(PluginRequests, AGroupIsHandledInOrderOneMessageAtATime) {
    // Members are keyed by their index as text and written out of order; the titles arrive as
    // first, second, last, so they run by index. Member 2 lacks its title and is logged, and the
    // members after it still run.
    json group{{"Message", "Group Message"},
               {"Messages",
                {{"1", titleMessage("key", "second")},
                 {"0", titleMessage("key", "first")},
                 {"2", json{{"Message", "Set Title"}, {"Context", "key"}}},
                 {"3", json{{"Message", "Group Message"}, {"Messages", {{"0", titleMessage("dial", "7")}}}}},
                 {"4", titleMessage("key", "last")}}}};
    receive(group);
    const auto keyTitles = connection->requestsFor("key");
    ASSERT_EQ(keyTitles.size(), 3u);
    EXPECT_EQ(keyTitles[0]["payload"]["title"], "first");
    EXPECT_EQ(keyTitles[1]["payload"]["title"], "second");
    EXPECT_EQ(keyTitles[2]["payload"]["title"], "last");
    // The nested group's dial title "7" reaches the dial as the number 7 under val0.
    EXPECT_EQ(connection->requestsFor("dial")[1]["payload"], (json{{"val0", 7}}));
    EXPECT_NE(log().find("Invalid JSON format. Data was:\n\n{\"Context\":\"key\",\"Message\":\"Set Title\"}"),
              std::string::npos);
}

TEST_F(PluginRequests, GroupsNestOnlyAFewLevels) {
    json message = titleMessage("key", "deep");
    // Wraps the title in exactly kLinkMaxGroupDepth groups, the deepest nesting accepted; one more
    // wrap is refused as a whole and logged.
    for (int level = 0; level < kLinkMaxGroupDepth; ++level) {
        message = json{{"Message", "Group Message"}, {"Messages", {{"0", message}}}};
    }
    receive(message);
    ASSERT_EQ(requests().size(), 1u) << "as deep as allowed";
    receive(json{{"Message", "Group Message"}, {"Messages", {{"0", message}}}});
    EXPECT_EQ(requests().size(), 1u) << "one level more is refused";
    EXPECT_NE(log().find("Invalid JSON format"), std::string::npos);
}
