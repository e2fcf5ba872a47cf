/*
 * Stands in for the Stream Deck connection in tests by overriding Send to append each request to a
 * list under a mutex. Tests then read back a copy of everything sent, or only the requests for one
 * context, and can clear the list between steps.
 */
#pragma once
#include "platform/esd/ESDConnectionManager.h"

#include <mutex>
#include <vector>

// A Stream Deck connection that only records the requests the plugin makes.
class RecordingConnection : public ESDConnectionManager {
  public:
    // The base gets a zero, three empty strings and a null pointer; the recording works through
    // the overridden Send alone.
    RecordingConnection() : ESDConnectionManager(0, "", "", "", nullptr) {}

    std::vector<nlohmann::json> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    std::vector<nlohmann::json> requestsFor(const std::string& context) const {
        std::vector<nlohmann::json> found;
        // Filters a copy taken under the lock, so the lock is not held while filtering; a request
        // without a "context" field counts as "" and matches only an empty context.
        for (const auto& request : requests()) {
            if (request.value("context", "") == context) {
                found.push_back(request);
            }
        }
        return found;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.clear();
    }

  protected:
    void Send(const nlohmann::json& request) override {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
    }

  private:
    mutable std::mutex mutex_;
    std::vector<nlohmann::json> requests_;
};
