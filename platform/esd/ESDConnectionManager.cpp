#include "platform/esd/ESDConnectionManager.h"

#include "platform/esd/ESDBasePlugin.h"
#include "platform/esd/ESDLogger.h"

#include <algorithm>
#include <utility>

#include <websocketpp/client.hpp>
#include <websocketpp/close.hpp>
#include <websocketpp/config/asio_no_tls_client.hpp>

using nlohmann::json;
using WebSocketClient = websocketpp::client<websocketpp::config::asio_client>;

struct ESDConnectionManager::Socket {
    Socket() {
        client.clear_access_channels(websocketpp::log::alevel::all);
        client.clear_error_channels(websocketpp::log::elevel::all);
        client.init_asio();
    }

    // Runs on the WebSocket's thread only, so websocketpp is never used from two threads.
    void sendNow(const std::string& text) {
        websocketpp::lib::error_code error;
        if (!handle.expired()) {
            client.send(handle, text, websocketpp::frame::opcode::text, error);
        }
        if (error) {
            ESDLogger::Get()->LogDebug("Send failed: {}", error.message());
        }
    }

    WebSocketClient client;
    websocketpp::connection_hdl handle;
    bool opened = false;
};

ESDConnectionManager::ESDConnectionManager(int port, std::string pluginUUID, std::string registerEvent,
                                           std::string info, ESDBasePlugin* plugin)
    : socket_(std::make_unique<Socket>()), port_(port), pluginUUID_(std::move(pluginUUID)),
      registerEvent_(std::move(registerEvent)), info_(std::move(info)), plugin_(plugin) {}

ESDConnectionManager::~ESDConnectionManager() = default;

bool ESDConnectionManager::Run() {
    Socket& s = *socket_;
    // Events and requests are small and each is awaited: Nagle's wait for an ACK would hold
    // one behind the other for the peer's delayed-ACK time.
    s.client.set_tcp_post_init_handler([&s](websocketpp::connection_hdl handle) {
        websocketpp::lib::error_code error;
        const auto connection = s.client.get_con_from_hdl(handle, error);
        if (!error) {
            asio::error_code ignored;
            connection->get_socket().set_option(asio::ip::tcp::no_delay(true), ignored);
        }
    });
    s.client.set_open_handler([this, &s](websocketpp::connection_hdl handle) {
        s.handle = handle;
        s.opened = true;
        s.sendNow(json{{"event", registerEvent_}, {"uuid", pluginUUID_}}.dump());
    });
    s.client.set_message_handler([this](websocketpp::connection_hdl, WebSocketClient::message_ptr message) {
        if (message->get_opcode() == websocketpp::frame::opcode::text) {
            DispatchEvent(message->get_payload());
        }
    });
    s.client.set_close_handler([this, &s](websocketpp::connection_hdl handle) {
        websocketpp::lib::error_code error;
        const auto connection = s.client.get_con_from_hdl(handle, error);
        if (!error) {
            reportClose(connection->get_local_close_code(), connection->get_local_close_reason(),
                        connection->get_max_message_size());
        }
    });
    s.client.set_fail_handler([](websocketpp::connection_hdl) {
        ESDLogger::Get()->LogMessage("Unable to connect to the Stream Deck application");
    });
    websocketpp::lib::error_code error;
    auto connection = s.client.get_connection("ws://127.0.0.1:" + std::to_string(port_), error);
    if (error) {
        ESDLogger::Get()->LogMessage("Invalid WebSocket address: {}", error.message());
        return false;
    }
    s.client.connect(connection);
    s.client.run();
    return s.opened;
}

void ESDConnectionManager::Send(const json& request) {
    std::string text = request.dump(-1, ' ', false, json::error_handler_t::replace);
    Socket* s = socket_.get();
    asio::post(s->client.get_io_service(), [s, text = std::move(text)] { s->sendNow(text); });
}

void ESDConnectionManager::SetTitle(const std::string& title, const std::string& context, ESDSDKTarget target,
                                    int state) {
    json payload{{"title", title}, {"target", static_cast<int>(target)}};
    if (state >= 0) {
        payload["state"] = state;
    }
    Send(json{{"event", "setTitle"}, {"context", context}, {"payload", payload}});
}

void ESDConnectionManager::SetImage(const std::string& image, const std::string& context, ESDSDKTarget target,
                                    int state) {
    json payload{{"image", image}, {"target", static_cast<int>(target)}};
    if (state >= 0) {
        payload["state"] = state;
    }
    Send(json{{"event", "setImage"}, {"context", context}, {"payload", payload}});
}

void ESDConnectionManager::SetFeedback(const json& payload, const std::string& context) {
    Send(json{{"event", "setFeedback"}, {"context", context}, {"payload", payload}});
}

void ESDConnectionManager::SetFeedbackLayout(const std::string& layout, const std::string& context) {
    Send(json{{"event", "setFeedbackLayout"}, {"context", context}, {"payload", {{"layout", layout}}}});
}

void ESDConnectionManager::ShowAlertForContext(const std::string& context) {
    Send(json{{"event", "showAlert"}, {"context", context}});
}

void ESDConnectionManager::ShowOKForContext(const std::string& context) {
    Send(json{{"event", "showOk"}, {"context", context}});
}

void ESDConnectionManager::LogMessage(const std::string& message) {
    Send(json{{"event", "logMessage"}, {"payload", {{"message", message}}}});
}

void ESDConnectionManager::reportClose(uint16_t localCode, const std::string& localReason,
                                       size_t maxMessageSize) {
    namespace status = websocketpp::close::status;
    if (localCode == status::message_too_big) {
        report(fmt::format("[ERROR] The Stream Deck application sent a message larger than {} bytes; "
                           "the connection to it is closed",
                           maxMessageSize));
    } else if (localCode != status::normal && localCode != status::no_status && localCode != status::blank) {
        report(fmt::format("[ERROR] The connection to the Stream Deck application is closed: {} ({})",
                           localReason.empty() ? status::get_string(localCode) : localReason, localCode));
    }
}

void ESDConnectionManager::report(const std::string& text) {
    if (plugin_ != nullptr) {
        plugin_->ConnectionProblem(text);
    } else {
        ESDLogger::Get()->LogText(text);
    }
}

namespace {
std::string textMember(const json& message, const char* name) {
    const auto it = message.find(name);
    return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A reference, never a copy: copying a value recurses as deep as it nests.
const json& objectMember(const json& message, const char* name) {
    static const json empty = json::object();
    const auto it = message.find(name);
    return it != message.end() && it->is_object() ? *it : empty;
}

// Deepest nesting of arrays and objects in a JSON text, counted without parsing it.
int nestingDepth(const std::string& text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}
} // namespace

void ESDConnectionManager::DispatchEvent(const std::string& text) {
    try {
        if (text.size() > kMaxEventBytes) {
            report(fmt::format("[WARNING] Ignored an event of {} bytes from the Stream Deck application "
                               "(at most {} are taken)",
                               text.size(), kMaxEventBytes));
            return;
        }
        if (nestingDepth(text) > kMaxEventDepth) {
            report(fmt::format("[WARNING] Ignored an event from the Stream Deck application nested deeper "
                               "than {} levels",
                               kMaxEventDepth));
            return;
        }
        const json message = json::parse(text, nullptr, false);
        if (!message.is_object()) {
            ESDLogger::Get()->LogMessage("Invalid event from the Stream Deck application");
            return;
        }
        deliver(message);
    } catch (const std::exception& e) {
        ESDLogger::Get()->LogMessage("Error while handling an event: {}", e.what());
    }
}

void ESDConnectionManager::deliver(const json& message) {
    if (plugin_ == nullptr) {
        return;
    }
    const std::string event = textMember(message, "event");
    const std::string action = textMember(message, "action");
    const std::string context = textMember(message, "context");
    const std::string device = textMember(message, "device");
    const json& payload = objectMember(message, "payload");
    const std::pair<const char*, const std::string*> ids[] = {
        {"action", &action}, {"context", &context}, {"device", &device}};
    for (const auto& [name, id] : ids) {
        if (id->size() > kMaxIdBytes) {
            report(fmt::format("[WARNING] Ignored a \"{:.40}\" event from the Stream Deck application: its "
                               "{} is {} bytes long, at most {} are taken",
                               event, name, id->size(), kMaxIdBytes));
            return;
        }
    }
    if (event == "keyDown") {
        plugin_->KeyDownForAction(action, context, payload, device);
    } else if (event == "keyUp") {
        plugin_->KeyUpForAction(action, context, payload, device);
    } else if (event == "dialPress") {
        plugin_->DialPressForAction(action, context, payload, device);
    } else if (event == "dialDown") {
        plugin_->DialDownForAction(action, context, payload, device);
    } else if (event == "dialUp") {
        plugin_->DialUpForAction(action, context, payload, device);
    } else if (event == "dialRotate") {
        plugin_->DialRotateForAction(action, context, payload, device);
    } else if (event == "touchTap") {
        plugin_->TouchTabForAction(action, context, payload, device);
    } else if (event == "willAppear") {
        plugin_->WillAppearForAction(action, context, payload, device);
    } else if (event == "willDisappear") {
        plugin_->WillDisappearForAction(action, context, payload, device);
    } else if (event == "deviceDidConnect") {
        plugin_->DeviceDidConnect(device, objectMember(message, "deviceInfo"));
    } else if (event == "deviceDidDisconnect") {
        plugin_->DeviceDidDisconnect(device);
    } else if (event == "systemDidWakeUp") {
        plugin_->SystemDidWakeUp();
    } else if (event == "sendToPlugin") {
        plugin_->SendToPlugin(action, context, payload, device);
    } else if (event == "didReceiveSettings") {
        plugin_->DidReceiveSettings(action, context, payload, device);
    } else if (event == "didReceiveGlobalSettings") {
        plugin_->DidReceiveGlobalSettings(payload);
    }
}
