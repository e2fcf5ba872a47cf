#pragma once
#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <string>

class ESDConnectionManager;

// What a Stream Deck plugin receives. The connection manager calls every operation on the thread
// that runs its WebSocket loop; the payload is the event's "payload" object (empty when absent).
class ESDBasePlugin {
  public:
    ESDBasePlugin();
    virtual ~ESDBasePlugin();
    ESDBasePlugin(const ESDBasePlugin&) = delete;
    ESDBasePlugin& operator=(const ESDBasePlugin&) = delete;

    virtual void DidReceiveGlobalSettings(const nlohmann::json& payload) = 0;
    virtual void DidReceiveSettings(const std::string& action, const std::string& context,
                                    const nlohmann::json& payload, const std::string& deviceID) = 0;
    virtual void KeyDownForAction(const std::string& action, const std::string& context,
                                  const nlohmann::json& payload, const std::string& deviceID) = 0;
    virtual void KeyUpForAction(const std::string& action, const std::string& context,
                                const nlohmann::json& payload, const std::string& deviceID) = 0;
    virtual void DialPressForAction(const std::string& action, const std::string& context,
                                    const nlohmann::json& payload, const std::string& deviceID) = 0;
    virtual void DialDownForAction(const std::string& action, const std::string& context,
                                   const nlohmann::json& payload, const std::string& deviceID) = 0;
    virtual void DialUpForAction(const std::string& action, const std::string& context,
                                 const nlohmann::json& payload, const std::string& deviceID) = 0;
    virtual void DialRotateForAction(const std::string& action, const std::string& context,
                                     const nlohmann::json& payload, const std::string& deviceID) = 0;
    virtual void TouchTabForAction(const std::string& action, const std::string& context,
                                   const nlohmann::json& payload, const std::string& deviceID) = 0;
    virtual void WillAppearForAction(const std::string& action, const std::string& context,
                                     const nlohmann::json& payload, const std::string& deviceID) = 0;
    virtual void WillDisappearForAction(const std::string& action, const std::string& context,
                                        const nlohmann::json& payload, const std::string& deviceID) = 0;
    virtual void DeviceDidConnect(const std::string& deviceID, const nlohmann::json& deviceInfo) = 0;
    virtual void DeviceDidDisconnect(const std::string& deviceID) = 0;
    virtual void SystemDidWakeUp() = 0;
    virtual void SendToPlugin(const std::string& action, const std::string& context,
                              const nlohmann::json& payload, const std::string& deviceID) = 0;

    // What the plugin should log of its connection: an event it was not given, or why the
    // connection closed. The kit's logger by default.
    virtual void ConnectionProblem(const std::string& text);

    void SetConnectionManager(std::shared_ptr<ESDConnectionManager> connection);
    std::shared_ptr<ESDConnectionManager> GetConnectionManager() const;

  private:
    mutable std::mutex connectionMutex_;
    std::shared_ptr<ESDConnectionManager> connection_;
};
