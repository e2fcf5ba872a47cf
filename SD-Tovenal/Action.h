#pragma once
#include "platform/esd/ESDAction.h"

#include <atomic>
#include <cstdint>
#include <string>

// The companion's action on one context. A key shows titles and images itself; a dial shows them
// through the items of its touch-strip layout ("line0".."line9", "val0".."val9", "icon").
class Action : public ESDAction {
  public:
    Action(std::shared_ptr<ESDConnectionManager> connection, const std::string& action,
           const std::string& context);

    // The Stream Deck application's events reach the plugin class, not the action.
    void DidReceiveSettings(const nlohmann::json&, const std::string&) override {}
    void KeyDown(const nlohmann::json&, const std::string&) override {}
    void SendToPlugin(const nlohmann::json&) override {}
    void WillAppear(const nlohmann::json&, const std::string&) override {}

    void SetTitle(const std::string& title);
    // A Base64 PNG (empty: the default image) stored as image number imageNumber.
    void SetImage(const std::string& image, uint32_t imageNumber);

    // Set on the main thread, read by the link's thread.
    std::atomic<bool> isEncoder{false};

  private:
    void setDialLines(const std::string& title);
};

// The value of a line of digits when it is at most 100; none otherwise (however long the line).
bool smallNumber(const std::string& line, int& value);
