/*
 * Routes the settings, key-down, will-appear and send-to-plugin events to the action object that
 * GetOrCreateAction returns for the event's action id and context. An event for which it returns
 * null is dropped. Every other event is ignored by default.
 */
#include "platform/esd/ESDPlugin.h"

void ESDPlugin::DidReceiveGlobalSettings(const nlohmann::json&) {}

void ESDPlugin::DidReceiveSettings(const std::string& action, const std::string& context,
                                   const nlohmann::json& payload, const std::string& deviceID) {
    // Any of these four events can be the first one for a context to reach GetOrCreateAction, so
    // an action object can come into being on a key press before any will-appear.
    if (auto target = GetOrCreateAction(action, context)) {
        target->DidReceiveSettings(payload, deviceID);
    }
}

void ESDPlugin::KeyDownForAction(const std::string& action, const std::string& context,
                                 const nlohmann::json& payload, const std::string& deviceID) {
    if (auto target = GetOrCreateAction(action, context)) {
        target->KeyDown(payload, deviceID);
    }
}

// Key-up, dial, touch and will-disappear events reach no action unless a plugin class overrides
// them. Will-disappear leaves the action object where it is.
void ESDPlugin::KeyUpForAction(const std::string&, const std::string&, const nlohmann::json&,
                               const std::string&) {}

void ESDPlugin::DialPressForAction(const std::string&, const std::string&, const nlohmann::json&,
                                   const std::string&) {}

void ESDPlugin::DialDownForAction(const std::string&, const std::string&, const nlohmann::json&,
                                  const std::string&) {}

void ESDPlugin::DialUpForAction(const std::string&, const std::string&, const nlohmann::json&,
                                const std::string&) {}

void ESDPlugin::DialRotateForAction(const std::string&, const std::string&, const nlohmann::json&,
                                    const std::string&) {}

void ESDPlugin::TouchTabForAction(const std::string&, const std::string&, const nlohmann::json&,
                                  const std::string&) {}

void ESDPlugin::WillAppearForAction(const std::string& action, const std::string& context,
                                    const nlohmann::json& payload, const std::string& deviceID) {
    if (auto target = GetOrCreateAction(action, context)) {
        target->WillAppear(payload, deviceID);
    }
}

void ESDPlugin::WillDisappearForAction(const std::string&, const std::string&, const nlohmann::json&,
                                       const std::string&) {}

void ESDPlugin::DeviceDidConnect(const std::string&, const nlohmann::json&) {}

void ESDPlugin::DeviceDidDisconnect(const std::string&) {}

void ESDPlugin::SystemDidWakeUp() {}

// The device id is not passed on, because an action's SendToPlugin takes only the payload.
void ESDPlugin::SendToPlugin(const std::string& action, const std::string& context,
                             const nlohmann::json& payload, const std::string&) {
    if (auto target = GetOrCreateAction(action, context)) {
        target->SendToPlugin(payload);
    }
}
