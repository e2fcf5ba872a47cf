#include "plugin/streamdeck/ReceivedTextQueue.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {
constexpr size_t kEntry = sizeof(ReceivedText);
} // namespace

// Whichever bound a text would pass, it is refused whole and what is held stays as it was; the
// oldest texts are kept, popping one makes room again, and an empty text costs its entry.
TEST(ReceivedTextQueue, RefusesATextBeyondEitherBoundAndTakesOneAgainOncePopped) {
    struct Case {
        const char* name;
        size_t maxTexts;
        size_t maxBytes;
        std::string text; // pushed until refused
        size_t held;      // texts held then
    };
    const Case cases[] = {
        {"count", 3, 1000 * kEntry, "abc", 3},
        {"bytes", 1000, 3 * (kEntry + 10) + 9, std::string(10, 'x'), 3},
        {"empty texts by their entries", 1000, 2 * kEntry, "", 2},
    };
    for (const Case& c : cases) {
        ReceivedTextQueue queue(c.maxTexts, c.maxBytes);
        uint32_t pushed = 0;
        while (queue.push({c.text, pushed + 1})) {
            ASSERT_LE(++pushed, 1000u) << c.name;
        }
        EXPECT_EQ(pushed, c.held) << c.name;
        EXPECT_EQ(queue.size(), c.held) << c.name;
        EXPECT_EQ(queue.bytes(), c.held * (c.text.size() + kEntry)) << c.name;
        EXPECT_LE(queue.bytes(), c.maxBytes) << c.name;

        ReceivedText got;
        ASSERT_TRUE(queue.tryPop(got)) << c.name;
        EXPECT_EQ(got.connection, 1u) << c.name << ": the oldest is kept";
        EXPECT_TRUE(queue.push({c.text, 99})) << c.name << ": a pop makes room";
        EXPECT_FALSE(queue.push({c.text, 100})) << c.name;
        queue.clear();
        EXPECT_EQ(queue.bytes(), 0u) << c.name;
        EXPECT_TRUE(queue.push({c.text, 1})) << c.name;
    }
}
