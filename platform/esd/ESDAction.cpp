#include "platform/esd/ESDAction.h"

#include "platform/esd/ESDConnectionManager.h"

ESDAction::ESDAction(std::shared_ptr<ESDConnectionManager> connection, std::string action,
                     std::string context)
    : connection_(std::move(connection)), action_(std::move(action)), context_(std::move(context)) {}

ESDAction::~ESDAction() = default;

void ESDAction::SetTitle(const std::string& title, ESDSDKTarget target, int state) {
    if (connection_) {
        connection_->SetTitle(title, context_, target, state);
    }
}

void ESDAction::SetImage(const std::string& image, ESDSDKTarget target, int state) {
    if (!connection_) {
        return;
    }
    static const std::string dataPrefix = "data:";
    if (image.empty() || image.compare(0, dataPrefix.size(), dataPrefix) == 0) {
        connection_->SetImage(image, context_, target, state);
    } else {
        connection_->SetImage("data:image/png;base64," + image, context_, target, state);
    }
}

void ESDAction::SetFeedback(const nlohmann::json& payload) {
    if (connection_) {
        connection_->SetFeedback(payload, context_);
    }
}

void ESDAction::SetFeedbackLayout(const std::string& layout) {
    if (connection_) {
        connection_->SetFeedbackLayout(layout, context_);
    }
}

void ESDAction::ShowAlert() {
    if (connection_) {
        connection_->ShowAlertForContext(context_);
    }
}

void ESDAction::ShowOK() {
    if (connection_) {
        connection_->ShowOKForContext(context_);
    }
}
