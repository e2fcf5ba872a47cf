#pragma once
#include "platform/esd/ESDSDKDefines.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class ESDConnectionManager;

// One instance of an action on a device (one context). Its requests go to the Stream Deck
// application for that context; they may be made from any thread.
class ESDAction {
  public:
    ESDAction(std::shared_ptr<ESDConnectionManager> connection, std::string action, std::string context);
    virtual ~ESDAction();

    const std::string& GetAction() const { return action_; }
    const std::string& GetContext() const { return context_; }

    virtual void DidReceiveSettings(const nlohmann::json& payload, const std::string& deviceID) = 0;
    virtual void KeyDown(const nlohmann::json& payload, const std::string& deviceID) = 0;
    virtual void SendToPlugin(const nlohmann::json& payload) = 0;
    virtual void WillAppear(const nlohmann::json& payload, const std::string& deviceID) = 0;

    void SetTitle(const std::string& title, ESDSDKTarget target = kESDSDKTarget_HardwareAndSoftware,
                  int state = -1);
    // A non-empty image without a "data:" prefix is taken as Base64 PNG.
    void SetImage(const std::string& image, ESDSDKTarget target = kESDSDKTarget_HardwareAndSoftware,
                  int state = -1);
    void SetFeedback(const nlohmann::json& payload);
    void SetFeedbackLayout(const std::string& layout);
    void ShowAlert();
    void ShowOK();

  private:
    std::shared_ptr<ESDConnectionManager> connection_;
    std::string action_;
    std::string context_;
};
