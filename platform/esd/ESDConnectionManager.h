#pragma once
#include "platform/esd/ESDSDKDefines.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class ESDBasePlugin;

// The plugin's WebSocket to the Stream Deck application on ws://127.0.0.1:<port>: registers the
// plugin, hands every event to it on the thread that calls Run, and sends requests. Requests may
// be made from any thread; they go out in order on the WebSocket's own thread.
class ESDConnectionManager {
  public:
    ESDConnectionManager(int port, std::string pluginUUID, std::string registerEvent, std::string info,
                         ESDBasePlugin* plugin);
    virtual ~ESDConnectionManager();
    ESDConnectionManager(const ESDConnectionManager&) = delete;
    ESDConnectionManager& operator=(const ESDConnectionManager&) = delete;

    // Blocks until the application closes the WebSocket; false when no connection was made.
    bool Run();

    void SetTitle(const std::string& title, const std::string& context, ESDSDKTarget target, int state = -1);
    void SetImage(const std::string& image, const std::string& context, ESDSDKTarget target, int state = -1);
    void SetFeedback(const nlohmann::json& payload, const std::string& context);
    void SetFeedbackLayout(const std::string& layout, const std::string& context);
    void ShowAlertForContext(const std::string& context);
    void ShowOKForContext(const std::string& context);
    void LogMessage(const std::string& message);

    // Deepest nesting of arrays and objects an event may have; deeper ones are not handed on.
    static constexpr int kMaxEventDepth = 64;
    // Longest event text handed on, checked before it is parsed: the application's events are a
    // few hundred bytes, with the action's settings a few more.
    static constexpr size_t kMaxEventBytes = 64 * 1024;
    // Longest action, context and device id handed on: the application's are 32 hexadecimal
    // digits (an action id is a reverse-domain name of about that length).
    static constexpr size_t kMaxIdBytes = 256;

    // Hands one event text from the application to the plugin; exceptions are caught and logged.
    void DispatchEvent(const std::string& text);

  protected:
    // One request object onto the WebSocket.
    virtual void Send(const nlohmann::json& request);

  private:
    void deliver(const nlohmann::json& message);
    void report(const std::string& text);
    // Says why the connection closed when this end closed it for a fault.
    void reportClose(uint16_t localCode, const std::string& localReason, size_t maxMessageSize);

    struct Socket;
    std::unique_ptr<Socket> socket_;
    int port_;
    std::string pluginUUID_;
    std::string registerEvent_;
    std::string info_;
    ESDBasePlugin* plugin_;
};
