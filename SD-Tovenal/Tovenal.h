#pragma once
#include "SD-Tovenal/Action.h"
#include "SD-Tovenal/ImageCache.h"
#include "SD-Tovenal/LayoutFiles.h"
#include "SD-Tovenal/SDDevice.h"

#include "platform/esd/ESDPlugin.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// The companion's Stream Deck plugin: turns the Stream Deck application's events into messages
// for the X-Plane plugin, and the X-Plane plugin's requests into Stream Deck requests.
// Events arrive on the main thread, requests on the link manager's thread; one lock guards the
// devices, actions, image cache and layout files between them.
class Tovenal : public ESDPlugin {
  public:
    // The one action the companion's manifest declares.
    static constexpr const char* kActionIdentifier = "org.tovenal.streamdeck.launch";

    static Tovenal* getInstance();
    static void deleteInstance();

    Tovenal();
    ~Tovenal() override;

    void DidReceiveGlobalSettings(const nlohmann::json& payload) override;
    void DidReceiveSettings(const std::string& action, const std::string& context,
                            const nlohmann::json& payload, const std::string& deviceID) override;
    void KeyDownForAction(const std::string& action, const std::string& context,
                          const nlohmann::json& payload, const std::string& deviceID) override;
    void KeyUpForAction(const std::string& action, const std::string& context, const nlohmann::json& payload,
                        const std::string& deviceID) override;
    void DialPressForAction(const std::string& action, const std::string& context,
                            const nlohmann::json& payload, const std::string& deviceID) override;
    void DialDownForAction(const std::string& action, const std::string& context,
                           const nlohmann::json& payload, const std::string& deviceID) override;
    void DialUpForAction(const std::string& action, const std::string& context, const nlohmann::json& payload,
                         const std::string& deviceID) override;
    void DialRotateForAction(const std::string& action, const std::string& context,
                             const nlohmann::json& payload, const std::string& deviceID) override;
    void TouchTabForAction(const std::string& action, const std::string& context,
                           const nlohmann::json& payload, const std::string& deviceID) override;
    void WillAppearForAction(const std::string& action, const std::string& context,
                             const nlohmann::json& payload, const std::string& deviceID) override;
    void WillDisappearForAction(const std::string& action, const std::string& context,
                                const nlohmann::json& payload, const std::string& deviceID) override;
    void DeviceDidConnect(const std::string& deviceID, const nlohmann::json& deviceInfo) override;
    void DeviceDidDisconnect(const std::string& deviceID) override;
    void SystemDidWakeUp() override;
    void SendToPlugin(const std::string& action, const std::string& context, const nlohmann::json& payload,
                      const std::string& deviceID) override;
    void ConnectionProblem(const std::string& text) override;
    std::shared_ptr<ESDAction> GetOrCreateAction(const std::string& action,
                                                 const std::string& context) override;

    // Requests of the X-Plane plugin; a context without an action is ignored.
    void setTitle(const std::string& context, const std::string& title);
    void identKey(const std::string& context);
    void alertKey(const std::string& context);
    void updateImage(const std::string& context, uint32_t imageNumber, const std::string& base64);
    void resetContext(const std::string& context);
    void setLayout(const std::string& context, const std::string& uuid, const std::string& base64);
    void resendAll();
    void resetAllContexts();

  private:
    std::shared_ptr<Action> findAction(const std::string& context) const;
    // The pilot's input goes to X-Plane only while the link is up: made while it is down, it would
    // run later against whatever X-Plane has loaded by then. A release follows its own press.
    static void sendInput(const nlohmann::json& message);
    void sendPress(const std::string& context, const char* kind);
    void sendRelease(const std::string& context, const char* kind);
    std::shared_ptr<Action> getOrCreateActionLocked(const std::string& action, const std::string& context);
    SDDevice& addDeviceLocked(const std::string& deviceID);
    void resetActionLocked(Action& action);
    void applyLayoutLocked(Action& action, const std::string& uuid, const std::string& base64);
    void applyDefaultLayoutLocked(Action& action);
    static void checkLayout(const std::string& path, const std::string& text);
    static void queue(const nlohmann::json& message);

    mutable std::mutex mutex_;
    std::map<std::string, SDDevice> devices;
    std::map<std::string, std::shared_ptr<Action>> actions;
    ImageCache imageCache;
    LayoutFiles layoutFiles;
    // The shipped layout is checked against a host's rules once; each sent one when first kept.
    bool defaultLayoutChecked = false;
};
