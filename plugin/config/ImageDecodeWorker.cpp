/*
 * Decodes submitted Base64 texts into pixels on one background thread, one job at a time and in
 * submission order, using the decode function given at construction. The main thread submits,
 * takes, cancels and waits. One mutex guards the job queue, the result queue, the held-byte count
 * and the running flags, and one condition variable wakes either side whenever any of them
 * changes. The worker starts a job only while the pixel bytes waiting in results_ stay under
 * heldPixelBytes_, so each take() is what lets decoding go on. A result whose ticket was cancelled
 * while it ran is dropped instead of queued.
 */
#include "plugin/config/ImageDecodeWorker.h"

#include <algorithm>
#include <exception>
#include <utility>

ImageDecodeWorker::ImageDecodeWorker(Decode decode, std::size_t heldPixelBytes)
    : decode_(std::move(decode)), heldPixelBytes_(heldPixelBytes), thread_([this] { run(); }) {}

ImageDecodeWorker::~ImageDecodeWorker() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // stopping_ makes mayStartNext() true, so the waiting worker wakes and returns. A decode
        // already running still finishes before join() returns, and its result is not queued
        // because run() checks stopping_.
        stopping_ = true;
        jobs_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

void ImageDecodeWorker::submit(std::uint64_t ticket, std::string base64) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(Job{ticket, std::move(base64)});
    }
    changed_.notify_all();
}

std::deque<DecodedImage> ImageDecodeWorker::take(std::size_t pixelBytes) {
    std::deque<DecodedImage> taken;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        std::size_t bytes = 0;
        // At least one result is always taken, even if it alone passes pixelBytes. With pixelBytes
        // 1 and a queue of two failures (0 bytes) and two 4 MB pictures, it takes both failures
        // and the first picture, then stops because bytes is 4 MB.
        while (!results_.empty() && (taken.empty() || bytes < pixelBytes)) {
            bytes += results_.front().pixelBytes();
            // Keeping resultPixelBytes_ equal to the pixels still queued is what makes
            // mayStartNext() true again after the worker was held back.
            resultPixelBytes_ -= results_.front().pixelBytes();
            taken.push_back(std::move(results_.front()));
            results_.pop_front();
        }
    }
    // Wakes a worker that was held back because too many decoded pixels were waiting.
    changed_.notify_all();
    return taken;
}

void ImageDecodeWorker::cancel(std::uint64_t ticket) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Every waiting job with this ticket is removed, but only the first queued result with it.
    jobs_.erase(
        std::remove_if(jobs_.begin(), jobs_.end(), [ticket](const Job& job) { return job.ticket == ticket; }),
        jobs_.end());
    const auto result = std::find_if(results_.begin(), results_.end(),
                                     [ticket](const DecodedImage& image) { return image.ticket == ticket; });
    if (result != results_.end()) {
        resultPixelBytes_ -= result->pixelBytes();
        results_.erase(result);
    }
    // A running decode cannot be interrupted, so the flag makes run() discard its result once the
    // decode returns.
    if (running_ == ticket) {
        runningCancelled_ = true;
    }
}

void ImageDecodeWorker::cancelAll() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.clear();
        results_.clear();
        resultPixelBytes_ = 0;
        // The flag is set only when a decode is actually in progress.
        runningCancelled_ = running_ != 0;
    }
    changed_.notify_all();
}

std::size_t ImageDecodeWorker::waitingTexts() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size();
}

bool ImageDecodeWorker::idle() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.empty() && results_.empty() && running_ == 0;
}

void ImageDecodeWorker::waitForResult(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns on the limit as well, with no sign of which condition ended the wait.
    changed_.wait_for(lock, limit, [this] { return !results_.empty() || (jobs_.empty() && running_ == 0); });
}

bool ImageDecodeWorker::waitUntilDecoded(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // This also stops waiting when jobs remain but held pixels keep the worker from starting; the
    // return value then reports false.
    changed_.wait_for(lock, limit, [this] { return running_ == 0 && (jobs_.empty() || !mayStartNext()); });
    return running_ == 0 && jobs_.empty();
}

bool ImageDecodeWorker::mayStartNext() const {
    // stopping_ comes first so the worker wakes to exit even with an empty queue. With
    // heldPixelBytes_ at 16 MB and 16 MB of pictures waiting, no new job starts until take()
    // lowers the count.
    return stopping_ || (!jobs_.empty() && resultPixelBytes_ < heldPixelBytes_);
}

void ImageDecodeWorker::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return mayStartNext(); });
        if (stopping_) {
            return;
        }
        // running_ is set before the lock is released, so a cancel() during the decode can find
        // and flag this ticket.
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = job.ticket;
        runningCancelled_ = false;
        // The decode runs unlocked, so main-thread calls never wait behind a long decode.
        lock.unlock();
        DecodedImage image;
        try {
            image = decode_(job.base64);
        } catch (const std::exception& error) {
            image = DecodedImage();
            image.failure = error.what();
        }
        image.ticket = job.ticket;
        // Asks to release the text's memory before the lock is taken again, rather than when the
        // job goes out of scope while the lock is held.
        job.base64.clear();
        job.base64.shrink_to_fit();
        lock.lock();
        if (!runningCancelled_ && !stopping_) {
            resultPixelBytes_ += image.pixelBytes();
            results_.push_back(std::move(image));
        }
        // Clearing running_ and notifying lets waitForResult() and waitUntilDecoded() see that the
        // worker is free.
        running_ = 0;
        changed_.notify_all();
    }
}
