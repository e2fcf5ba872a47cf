/*
 * Checks how an Action turns titles and images into requests on a RecordingConnection, which keeps
 * each request for the test to read. A key gets its title unchanged in one setTitle request. A
 * dial (isEncoder) gets setFeedback requests for line0 to line9, each cut to a byte limit, plus a
 * valN value where the line reads as a small number. Images go to a key as a data URL and to a
 * dial as an icon path.
 */
#include "SD-Tovenal/Action.h"

#include "common/Text.h"

#include "RecordingConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nlohmann::json;

namespace {
class ActionTest : public ::testing::Test {
  protected:
    // Declared before action, because members are initialized in declaration order and action is
    // built with this connection.
    std::shared_ptr<RecordingConnection> connection = std::make_shared<RecordingConnection>();
    Action action{connection, "org.tovenal.streamdeck.launch", "ctx"};

    // The payloads of the setFeedback requests, in order.
    std::vector<json> feedback() const {
        std::vector<json> payloads;
        for (const json& request : connection->requests()) {
            EXPECT_EQ(request["event"], "setFeedback");
            EXPECT_EQ(request["context"], "ctx");
            payloads.push_back(request["payload"]);
        }
        return payloads;
    }
};

json line(int index, const std::string& text) {
    return json{{"line" + std::to_string(index), text}};
}

json val(int index, int value) {
    return json{{"val" + std::to_string(index), value}};
}

// A dial title always sends all ten lines; those past the title's end go out empty.
std::vector<json> emptyLinesFrom(int first) {
    std::vector<json> lines;
    for (int i = first; i < 10; ++i) {
        lines.push_back(line(i, ""));
    }
    return lines;
}

std::vector<json> concat(std::vector<json> a, const std::vector<json>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST_F(ActionTest, ADialTitleFillsTheLayoutLinesAndSmallNumbers) {
    struct Case {
        const char* title;
        std::vector<json> expected;
    };
    // A line gets a val only when smallNumber accepts it: "007" gives 7 and "100" gives 100, while
    // "101", "-5", "4.5" and the 26-digit number stay text only.
    const std::vector<Case> cases = {
        {"HDG\n350\n\nMAG",
         concat({line(0, "HDG"), line(1, "350"), line(2, ""), line(3, "MAG")}, emptyLinesFrom(4))},
        {"42", concat({line(0, "42"), val(0, 42)}, emptyLinesFrom(1))},
        {"007\n100\n101",
         concat({line(0, "007"), val(0, 7), line(1, "100"), val(1, 100), line(2, "101")}, emptyLinesFrom(3))},
        {"", emptyLinesFrom(0)},
        {"-5\n4.5", concat({line(0, "-5"), line(1, "4.5")}, emptyLinesFrom(2))},
        {"99999999999999999999999999", concat({line(0, "99999999999999999999999999")}, emptyLinesFrom(1))},
    };
    action.isEncoder = true;
    for (const Case& c : cases) {
        // Cleared per case, so feedback() sees only this title's requests.
        connection->clear();
        action.SetTitle(c.title);
        EXPECT_EQ(feedback(), c.expected) << c.title;
    }
}

TEST_F(ActionTest, ADialShowsAtMostTenLines) {
    action.isEncoder = true;
    // Twelve lines: "k" and "l" are dropped.
    action.SetTitle("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl");
    const auto payloads = feedback();
    ASSERT_EQ(payloads.size(), 10u);
    EXPECT_EQ(payloads[9], line(9, "j"));
}

TEST_F(ActionTest, ALongDialTitleIsCutOnACharacterBoundary) {
    action.isEncoder = true;
    action.SetTitle(std::string(1000, 'x') + "\nnext");
    // 1000 one-byte characters are cut to 999 bytes.
    EXPECT_EQ(feedback()[0], line(0, std::string(999, 'x')));

    connection->clear();
    std::string umlauts;
    for (int i = 0; i < 600; ++i) {
        umlauts += "\xc3\xa4"; // "ä", two bytes
    }
    action.SetTitle(umlauts);
    const std::string shown = feedback()[0]["line0"];
    // 999 bytes would end in the middle of the 500th two-byte character, so the cut backs off to
    // 998.
    EXPECT_EQ(shown.size(), 998u);
    EXPECT_EQ(shown, umlauts.substr(0, 998));
}

TEST_F(ActionTest, AKeyTitleGoesOutUnchanged) {
    action.SetTitle("ALT\n3500");
    const auto requests = connection->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (json{{"event", "setTitle"},
                                 {"context", "ctx"},
                                 {"payload", {{"title", "ALT\n3500"}, {"target", 0}}}}));
}

TEST_F(ActionTest, ImagesGoToTheKeyOrTheDialIcon) {
    // A key image becomes a PNG data URL and an empty image is sent empty. On a dial, the number
    // picks images/<n>.png and an empty image falls back to SDPlusIcon.png.
    action.SetImage("iVBORw0KGgo=", 7);
    action.SetImage("", 0);
    action.isEncoder = true;
    action.SetImage("iVBORw0KGgo=", 7);
    action.SetImage("", 0);
    const auto requests = connection->requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0]["event"], "setImage");
    EXPECT_EQ(requests[0]["payload"]["image"], "data:image/png;base64,iVBORw0KGgo=");
    EXPECT_EQ(requests[1]["payload"]["image"], "");
    EXPECT_EQ(requests[2]["payload"], (json{{"icon", "images/7.png"}}));
    EXPECT_EQ(requests[3]["payload"], (json{{"icon", "SDPlusIcon.png"}}));
}

TEST(ActionText, CutsOnCharactersAndReadsSmallNumbers) {
    EXPECT_EQ(limitText("abc", 5), "abc");
    // limitText counts bytes: with a limit of 4, the three-byte character after "ab" does not fit
    // whole, so it is left out.
    EXPECT_EQ(limitText("ab\xe2\x9c\x88", 4), "ab") << "a three-byte character is not split";
    EXPECT_EQ(limitText("ab\xe2\x9c\x88", 5), "ab\xe2\x9c\x88");
    int value = -1;
    EXPECT_TRUE(smallNumber("0", value));
    EXPECT_EQ(value, 0);
    // Leading zeros do not count against the bound: the value 100 is accepted and 101 is refused.
    EXPECT_TRUE(smallNumber("0000000000000000000000100", value));
    EXPECT_EQ(value, 100);
    EXPECT_FALSE(smallNumber("101", value));
    EXPECT_FALSE(smallNumber("", value));
    EXPECT_FALSE(smallNumber("12a", value));
}
