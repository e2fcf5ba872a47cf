#pragma once
#include "plugin/model/ManagerBase.h"
#include "plugin/streamdeck/SDConfiguration.h"

#include <deque>
#include <set>
#include <string>

// The plugin's side of the Stream Deck: the link to the companion, its messages and the
// configuration. One process-wide instance, from the first frame that needs it to plugin stop.
class StreamDeckManager : public ManagerBase {
  public:
    StreamDeckManager();
    ~StreamDeckManager() override;
    StreamDeckManager(const StreamDeckManager&) = delete;
    StreamDeckManager& operator=(const StreamDeckManager&) = delete;

    // The instance, created on first use.
    static StreamDeckManager* getInstance();
    static bool exists();
    static void destroyInstance();

    // The per-frame work: received messages, heartbeat, updates.
    void poll();
    // Appends the text to the outgoing queue; returns false.
    bool queueText(const std::string& text);
    // The next poll sends every key's title, image and layout again.
    void requestFullRefresh();
    // Every announced context gets "Reset Context" and is unbound (before a configuration load).
    void resetAllDeviceContexts();

    SDConfiguration& getConfiguration() { return configuration; }
    // The configuration's own expressive commands, searched before the keypad's.
    std::vector<ExpressiveCommand*> getExpressiveCommands() override;

  private:
    SDConfiguration configuration;
    std::deque<std::string> outgoing;
    std::set<int> sentImageNumbers;
    bool fullUpdate = true;
};
