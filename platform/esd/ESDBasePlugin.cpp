#include "platform/esd/ESDBasePlugin.h"

#include "platform/esd/ESDConnectionManager.h"
#include "platform/esd/ESDLogger.h"

ESDBasePlugin::ESDBasePlugin() = default;
ESDBasePlugin::~ESDBasePlugin() = default;

void ESDBasePlugin::ConnectionProblem(const std::string& text) {
    ESDLogger::Get()->LogText(text);
}

void ESDBasePlugin::SetConnectionManager(std::shared_ptr<ESDConnectionManager> connection) {
    std::lock_guard<std::mutex> lock(connectionMutex_);
    connection_ = std::move(connection);
}

std::shared_ptr<ESDConnectionManager> ESDBasePlugin::GetConnectionManager() const {
    std::lock_guard<std::mutex> lock(connectionMutex_);
    return connection_;
}
