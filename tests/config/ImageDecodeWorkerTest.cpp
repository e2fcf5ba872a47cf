// The decoder's worker thread and its queues, met by the main thread's hand-overs, takes and
// cancels (also run under the thread sanitizer).
#include "plugin/config/ImageDecodeWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

namespace {

constexpr auto kPatience = std::chrono::seconds(60);

// A "picture" of side x side pixels whose first byte is the text's first character.
DecodedImage fakePicture(const std::string& text, int side) {
    DecodedImage image;
    const std::size_t bytes = static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4;
    image.pixels = DecodedImage::Pixels(static_cast<unsigned char*>(std::malloc(bytes)), std::free);
    image.pixels.get()[0] = static_cast<unsigned char>(text.empty() ? 0 : text[0]);
    image.width = side;
    image.height = side;
    return image;
}

// Takes until count results came or the patience ran out.
std::vector<DecodedImage> takeResults(ImageDecodeWorker& worker, std::size_t count, std::size_t pixelBytes) {
    std::vector<DecodedImage> taken;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (taken.size() < count && std::chrono::steady_clock::now() < deadline) {
        worker.waitForResult(std::chrono::milliseconds(100));
        for (DecodedImage& image : worker.take(pixelBytes))
            taken.push_back(std::move(image));
    }
    return taken;
}

TEST(ImageDecodeWorker, EveryTextComesOnceInOrderAndTakesStopAtTheirPixelBudget) {
    constexpr int kSide = 16;
    constexpr std::size_t kPictureBytes = kSide * kSide * 4;
    ImageDecodeWorker worker([](const std::string& text) { return fakePicture(text, kSide); },
                             3 * kPictureBytes);
    constexpr std::uint64_t kTexts = 200;
    for (std::uint64_t ticket = 1; ticket <= kTexts; ++ticket)
        worker.submit(ticket, std::string(1, static_cast<char>('a' + ticket % 26)));

    const std::vector<DecodedImage> taken = takeResults(worker, kTexts, 2 * kPictureBytes);
    ASSERT_EQ(taken.size(), kTexts);
    for (std::uint64_t i = 0; i < kTexts; ++i) {
        EXPECT_EQ(taken[i].ticket, i + 1);
        EXPECT_EQ(taken[i].pixels.get()[0], 'a' + (i + 1) % 26);
        EXPECT_TRUE(taken[i].failure.empty());
    }
    EXPECT_TRUE(worker.idle());

    // A budget smaller than one picture still takes one; a larger one stops once passed.
    worker.submit(1, "x");
    worker.submit(2, "y");
    worker.submit(3, "z");
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (worker.waitingTexts() > 0 && std::chrono::steady_clock::now() < deadline)
        worker.waitForResult(std::chrono::milliseconds(100));
    worker.waitForResult(kPatience);
    EXPECT_EQ(worker.take(1).size(), 1u);
    EXPECT_EQ(takeResults(worker, 2, 2 * kPictureBytes).size(), 2u);
}

// A ticket cancelled while waiting, while being decoded or once decoded never comes out; a
// decode that throws comes out as a failure.
TEST(ImageDecodeWorker, CancelledTicketsNeverComeOutAndAThrowingDecodeIsAFailure) {
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    bool startedSet = false;
    ImageDecodeWorker worker(
        [&](const std::string& text) {
            if (text == "hold") {
                started.set_value();
                released.wait();
            }
            if (text == "throw")
                throw std::runtime_error("broken");
            return fakePicture(text, 1);
        },
        1 << 20);
    worker.submit(1, "hold");
    started.get_future().wait();
    startedSet = true;
    worker.submit(2, "waiting");
    worker.submit(3, "throw");
    worker.submit(4, "kept");
    worker.cancel(1); // being decoded
    worker.cancel(2); // waiting
    release.set_value();
    const std::vector<DecodedImage> taken = takeResults(worker, 2, 1 << 20);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].ticket, 3u);
    EXPECT_EQ(taken[0].failure, "broken");
    EXPECT_FALSE(taken[0].pixels);
    EXPECT_EQ(taken[1].ticket, 4u);
    EXPECT_TRUE(startedSet);

    worker.submit(5, "decoded, not taken");
    worker.waitForResult(kPatience);
    worker.cancel(5);
    worker.submit(6, "dropped with the rest");
    worker.cancelAll();
    worker.waitForResult(kPatience);
    EXPECT_TRUE(worker.take(1 << 20).empty());
    EXPECT_TRUE(worker.idle());
}

// Waiting until every text is decoded leaves every result ready to take at once; when the held
// pixels keep the worker from starting the next text, the wait ends without it.
TEST(ImageDecodeWorker, AWaitUntilDecodedLeavesEveryResultReadyOrEndsAtTheHeldPixels) {
    constexpr int kSide = 8;
    constexpr std::size_t kPictureBytes = kSide * kSide * 4;
    ImageDecodeWorker worker([](const std::string& text) { return fakePicture(text, kSide); },
                             3 * kPictureBytes);
    for (std::uint64_t ticket = 1; ticket <= 3; ++ticket)
        worker.submit(ticket, "text");
    ASSERT_TRUE(worker.waitUntilDecoded(kPatience));
    EXPECT_EQ(worker.take(3 * kPictureBytes).size(), 3u) << "all three without waiting";

    for (std::uint64_t ticket = 4; ticket <= 7; ++ticket)
        worker.submit(ticket, "text");
    EXPECT_FALSE(worker.waitUntilDecoded(kPatience)) << "the fourth waits for room";
    EXPECT_EQ(worker.waitingTexts(), 1u);
    EXPECT_EQ(worker.take(kPictureBytes).size(), 1u);
    EXPECT_TRUE(worker.waitUntilDecoded(kPatience));
    EXPECT_EQ(worker.take(3 * kPictureBytes).size(), 3u);
    EXPECT_TRUE(worker.idle());
}

// The plugin stops with texts still waiting and pictures not taken: the worker ends at once.
TEST(ImageDecodeWorker, EndsWithTextsWaitingAndPicturesNotTaken) {
    auto worker = std::make_unique<ImageDecodeWorker>(
        [](const std::string& text) { return fakePicture(text, 64); }, 64 * 64 * 4);
    for (std::uint64_t ticket = 1; ticket <= 50; ++ticket)
        worker->submit(ticket, "text");
    worker->waitForResult(kPatience);
    worker.reset();
    SUCCEED();
}

} // namespace
