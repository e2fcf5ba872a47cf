/*
 * Declares the default event handlers of a plugin built from per-context action objects. Each
 * forwarding handler asks the pure virtual GetOrCreateAction for the object and passes the event
 * on; the others are empty. A plugin class therefore supplies GetOrCreateAction and overrides only
 * the events it wants to see itself.
 */
#pragma once
#include "platform/esd/ESDAction.h"
#include "platform/esd/ESDBasePlugin.h"

#include <memory>

// A plugin whose events go to per-context action objects by default; a plugin class overrides
// what it handles itself.
class ESDPlugin : public ESDBasePlugin {
  public:
    // Global settings carry no context, so no action object receives them; the default drops them.
    void DidReceiveGlobalSettings(const nlohmann::json& payload) override;
    // Passes the payload and device id to the context's action; the event is dropped when
    // GetOrCreateAction returns null.
    void DidReceiveSettings(const std::string& action, const std::string& context,
                            const nlohmann::json& payload, const std::string& deviceID) override;
    // Forwarded to the action's KeyDown, so a key press needs no override.
    void KeyDownForAction(const std::string& action, const std::string& context,
                          const nlohmann::json& payload, const std::string& deviceID) override;
    // Empty by default, like every dial, touch, will-disappear, device and wake handler below;
    // override it to react.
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
    // Forwarded to the action's WillAppear with the payload and device id.
    void WillAppearForAction(const std::string& action, const std::string& context,
                             const nlohmann::json& payload, const std::string& deviceID) override;
    void WillDisappearForAction(const std::string& action, const std::string& context,
                                const nlohmann::json& payload, const std::string& deviceID) override;
    void DeviceDidConnect(const std::string& deviceID, const nlohmann::json& deviceInfo) override;
    void DeviceDidDisconnect(const std::string& deviceID) override;
    void SystemDidWakeUp() override;
    // Forwarded with the payload only.
    void SendToPlugin(const std::string& action, const std::string& context, const nlohmann::json& payload,
                      const std::string& deviceID) override;

    // The action object of a context, created when the identifier is one of the plugin's; or none.
    virtual std::shared_ptr<ESDAction> GetOrCreateAction(const std::string& action,
                                                         const std::string& context) = 0;
};
