#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// One picture's RGBA pixels, or why there are none.
struct DecodedImage {
    using Pixels = std::unique_ptr<unsigned char, void (*)(void*)>;
    std::uint64_t ticket = 0;
    Pixels pixels{nullptr, nullptr};
    int width = 0;
    int height = 0;
    std::string failure; // empty when decoded

    std::size_t pixelBytes() const { return pixels ? std::size_t(width) * std::size_t(height) * 4 : 0; }
};

// Pictures decoded off the frame. Only the main thread calls the public functions; the worker
// thread runs the decode function on one text at a time and touches nothing else. Decoded
// pixels wait here until taken; while they pass heldPixelBytes the worker starts no new one.
// A cancelled ticket never comes out of take().
class ImageDecodeWorker {
  public:
    using Decode = std::function<DecodedImage(const std::string& base64)>;

    ImageDecodeWorker(Decode decode, std::size_t heldPixelBytes);
    ~ImageDecodeWorker(); // drops what is left and joins the worker
    ImageDecodeWorker(const ImageDecodeWorker&) = delete;
    ImageDecodeWorker& operator=(const ImageDecodeWorker&) = delete;

    void submit(std::uint64_t ticket, std::string base64);
    // Finished results, oldest first, until their pixels pass pixelBytes: failures, which hold
    // none, then at most one picture when pixelBytes is 1.
    std::deque<DecodedImage> take(std::size_t pixelBytes);
    void cancel(std::uint64_t ticket);
    void cancelAll();
    std::size_t waitingTexts() const; // submitted and not yet started
    bool idle() const;                // nothing waiting, running or to take
    // Waits, at most for the limit, until a result can be taken or the worker is idle.
    void waitForResult(std::chrono::milliseconds limit) const;
    // Waits, at most for the limit, until no text waits or runs (true) or the held pixels keep the
    // worker from starting the next one.
    bool waitUntilDecoded(std::chrono::milliseconds limit) const;

  private:
    struct Job {
        std::uint64_t ticket;
        std::string base64;
    };

    void run();
    bool mayStartNext() const; // under the lock

    const Decode decode_;
    const std::size_t heldPixelBytes_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::deque<DecodedImage> results_;
    std::size_t resultPixelBytes_ = 0;
    std::uint64_t running_ = 0; // the ticket being decoded, 0 for none
    bool runningCancelled_ = false;
    bool stopping_ = false;
    std::thread thread_; // last: starts once the rest is set up
};
