/*
 * Checks the link's byte framing: a text travels between STX and ETX, BEL bytes are skipped
 * wherever they fall, and the deframer keeps a half-received frame across receive calls. Each
 * LinkDeframer carries that state, so every case starts from a fresh one or calls reset. The cap
 * tests read the drop count that feed returns together with pendingBytes, heldBytes and
 * overflowing, to show that an overlong frame is dropped and counted while memory stays bounded.
 * feedOne is the one-text-at-a-time form of feed, which lets the cap change between texts.
 */
#include "common/LinkFraming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// One-byte strings of the control bytes, so that cases can be built by concatenation.
const std::string STX(1, kLinkStx);
const std::string ETX(1, kLinkEtx);
const std::string BEL(1, kLinkBel);

// One table row: each chunk goes to its own feed call, and texts lists what must come out, in
// order.
struct DeframeCase {
    const char* name;
    std::vector<std::string> chunks; // one receive call each
    std::vector<std::string> texts;
};

// One vector collects the texts of all the chunks, so a frame split across chunks comes out once,
// as a whole; the count of dropped frames is ignored here.
std::vector<std::string> deframe(LinkDeframer& deframer, const std::vector<std::string>& chunks) {
    std::vector<std::string> texts;
    for (const std::string& chunk : chunks) {
        deframer.feed(chunk.data(), chunk.size(), texts);
    }
    return texts;
}
} // namespace

TEST(LinkDeframer, TurnsReceivedBytesIntoTexts) {
    const std::vector<DeframeCase> cases = {
        {"one frame", {STX + "{Hello}" + ETX}, {"{Hello}"}},
        {"BEL before and inside a frame", {BEL + STX + "{Hel" + BEL + "lo}" + ETX}, {"{Hello}"}},
        {"junk before STX is discarded", {"abc" + STX + "{Welcome}" + ETX}, {"{Welcome}"}},
        {"ETX without STX delivers what came", {"abc" + ETX}, {"abc"}},
        {"empty frame", {STX + ETX}, {""}},
        {"STX restarts a frame", {STX + "half" + STX + "whole" + ETX}, {"whole"}},
        {"split over two receives", {STX + "{Hea", "rtbeat}" + ETX}, {"{Heartbeat}"}},
        {"byte by byte", {STX, "a", BEL, "b", ETX}, {"ab"}},
        {"two frames in one receive", {STX + "1" + ETX + BEL + STX + "2" + ETX}, {"1", "2"}},
        {"unfinished frame waits", {"xx" + STX + "abc" + ETX + BEL + STX + "ab", "de"}, {"abc"}},
        {"lone BEL delivers nothing", {BEL, BEL}, {}},
        {"UTF-8 passes unchanged", {STX + "{\"Title\":\"Höhe ✈\"}" + ETX}, {"{\"Title\":\"Höhe ✈\"}"}},
    };
    // A new deframer for each case, so that a frame one case leaves unfinished cannot leak into
    // the next.
    for (const DeframeCase& c : cases) {
        LinkDeframer deframer;
        EXPECT_EQ(deframe(deframer, c.chunks), c.texts) << c.name;
    }
}

TEST(LinkDeframer, ResetForgetsAHalfReceivedFrame) {
    LinkDeframer deframer;
    // The frame is left open, so nothing comes out but its bytes stay pending.
    EXPECT_TRUE(deframe(deframer, {STX + "old connec"}).empty());
    EXPECT_GT(deframer.pendingBytes(), 0u);
    deframer.reset();
    // After the reset, "tion" has no STX before it, yet ETX still delivers it, just as bytes with
    // no STX are delivered in the table above.
    EXPECT_EQ(deframe(deframer, {"tion" + ETX, STX + "new" + ETX}),
              (std::vector<std::string>{"tion", "new"}));
}

TEST(LinkDeframer, DropsAnOverlongFrameAndCarriesOn) {
    // A cap of 8 is inclusive: the 9-byte frame is dropped and counted once, and the 8-byte one
    // passes.
    LinkDeframer deframer(8);
    std::vector<std::string> texts;
    const std::string bytes = STX + "123456789" + ETX + STX + "12345678" + ETX;
    EXPECT_EQ(deframer.feed(bytes.data(), bytes.size(), texts), 1u);
    EXPECT_EQ(texts, (std::vector<std::string>{"12345678"}));
    // An overlong frame cut short by STX is simply abandoned.
    const std::string restarted = STX + "way too long" + STX + "ok" + ETX;
    texts.clear();
    // The abandoned frame is not counted, because STX cut it short before any ETX; only a dropped
    // frame that reaches ETX counts.
    EXPECT_EQ(deframer.feed(restarted.data(), restarted.size(), texts), 0u);
    EXPECT_EQ(texts, (std::vector<std::string>{"ok"}));
}

// A 63 MB frame under a 4 KB cap: what the deframer holds stays within twice the cap all along,
// and a lower cap gives back what a higher one let it take.
TEST(LinkDeframer, HoldsNoMoreThanItsCap) {
    constexpr size_t kCap = 4096;
    LinkDeframer deframer(kCap);
    std::vector<std::string> texts;
    const std::string chunk(100000, 'x');
    size_t dropped = deframer.feed(STX.data(), 1, texts);
    // With 100000-byte chunks, this loop makes about 660 feeds; none may push the held bytes past
    // 8192, and the frame stays marked as overflowing until its ETX.
    for (size_t sent = 0; sent < 63u * 1024 * 1024; sent += chunk.size()) {
        dropped += deframer.feed(chunk.data(), chunk.size(), texts);
        ASSERT_LE(deframer.heldBytes(), 2 * kCap) << sent;
        ASSERT_TRUE(deframer.overflowing());
    }
    dropped += deframer.feed(ETX.data(), 1, texts);
    // The whole 63 MB frame counts as a single drop, and only once its ETX arrives.
    EXPECT_EQ(dropped, 1u);
    EXPECT_TRUE(texts.empty());

    deframer.setMaxFrameBytes(kLinkMaxFrameBytes);
    const std::string started = STX + std::string(1000000, 'p');
    deframer.feed(started.data(), started.size(), texts);
    // Under the default cap, the million bytes after STX are all held as pending.
    EXPECT_EQ(deframer.pendingBytes(), 1000000u);
    // Lowering the cap in mid-frame gives memory back straight away.
    deframer.setMaxFrameBytes(kCap);
    EXPECT_LE(deframer.heldBytes(), 2 * kCap);
    EXPECT_TRUE(deframer.overflowing()) << "the frame under way passed the lower cap";
}

// feedOne stops after each text, so the cap may change between two texts of one receive.
TEST(LinkDeframer, FeedOneStopsAfterEachText) {
    LinkDeframer deframer(4);
    const std::string bytes = STX + "{Hi}" + ETX + STX + "longer" + ETX;
    std::vector<std::string> texts;
    size_t dropped = 0;
    const size_t first = deframer.feedOne(bytes.data(), bytes.size(), texts, dropped);
    // The 6 is STX, the 4 bytes "{Hi}" (exactly the cap) and ETX; the call stops there and leaves
    // the second frame unread.
    EXPECT_EQ(first, 6u);
    EXPECT_EQ(texts, (std::vector<std::string>{"{Hi}"}));
    deframer.setMaxFrameBytes(64);
    // Under the raised cap, "longer" (6 bytes, over the old cap of 4) passes, and the call takes
    // the remaining 8 bytes.
    EXPECT_EQ(deframer.feedOne(bytes.data() + first, bytes.size() - first, texts, dropped),
              bytes.size() - first);
    EXPECT_EQ(texts, (std::vector<std::string>{"{Hi}", "longer"}));
    EXPECT_EQ(dropped, 0u);
}

TEST(LinkFraming, FramesTextsAndSpotsControlBytes) {
    EXPECT_EQ(frameLinkText("{Hello}"), STX + "{Hello}" + ETX);
    // An empty text is still framed, as just STX and ETX.
    EXPECT_EQ(frameLinkText(""), STX + ETX);
    EXPECT_FALSE(hasInvalidLinkCharacters("{\"Message\":\"Key Down\"}"));
    EXPECT_TRUE(hasInvalidLinkCharacters("ring" + BEL));
    EXPECT_TRUE(hasInvalidLinkCharacters(STX));
    EXPECT_TRUE(hasInvalidLinkCharacters("a" + ETX + "b"));
    // Only the text before the first NUL is looked at.
    EXPECT_FALSE(hasInvalidLinkCharacters(std::string("ok\0", 3) + BEL));
}

TEST(LinkFraming, FramedTextSurvivesTheDeframer) {
    LinkDeframer deframer;
    const std::string text = "{\"Context\":\"abc\",\"Message\":\"Key Down\"}";
    // BEL bytes around a frame do not change the round trip.
    EXPECT_EQ(deframe(deframer, {BEL + frameLinkText(text) + BEL}), std::vector<std::string>{text});
}
