#include "platform/sdapp/FakeStreamDeckApp.h"

#include <websocketpp/config/asio_no_tls.hpp>
#include <websocketpp/server.hpp>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

using nlohmann::json;
using WebSocketServer = websocketpp::server<websocketpp::config::asio>;

struct FakeStreamDeckApp::Server {
    WebSocketServer server;
    std::thread thread;
    uint16_t port = 0;
    mutable std::mutex mutex;
    std::condition_variable changed;
    websocketpp::connection_hdl plugin;
    bool connected = false;
    std::vector<json> messages;
};

FakeStreamDeckApp::FakeStreamDeckApp() : server_(std::make_unique<Server>()) {
    Server& s = *server_;
    s.server.clear_access_channels(websocketpp::log::alevel::all);
    s.server.clear_error_channels(websocketpp::log::elevel::all);
    s.server.init_asio();
    s.server.set_reuse_addr(true);
    // As the Stream Deck application's own socket: small events go out at once.
    s.server.set_tcp_post_init_handler([&s](websocketpp::connection_hdl handle) {
        websocketpp::lib::error_code error;
        const auto connection = s.server.get_con_from_hdl(handle, error);
        if (!error) {
            asio::error_code ignored;
            connection->get_socket().set_option(asio::ip::tcp::no_delay(true), ignored);
        }
    });
    s.server.set_open_handler([&s](websocketpp::connection_hdl handle) {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.plugin = handle;
        s.connected = true;
        s.changed.notify_all();
    });
    s.server.set_message_handler([&s](websocketpp::connection_hdl, WebSocketServer::message_ptr message) {
        json value = json::parse(message->get_payload(), nullptr, false);
        std::lock_guard<std::mutex> lock(s.mutex);
        s.messages.push_back(std::move(value));
        s.changed.notify_all();
    });
    s.server.set_close_handler([&s](websocketpp::connection_hdl) {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.connected = false;
        s.changed.notify_all();
    });
    s.server.set_fail_handler([&s](websocketpp::connection_hdl) {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.connected = false;
        s.changed.notify_all();
    });
    s.server.listen(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    s.server.start_accept();
    asio::error_code error;
    s.port = s.server.get_local_endpoint(error).port();
    s.thread = std::thread([&s] { s.server.run(); });
}

FakeStreamDeckApp::~FakeStreamDeckApp() {
    Server& s = *server_;
    asio::post(s.server.get_io_service(), [&s] {
        websocketpp::lib::error_code ignored;
        s.server.stop_listening(ignored);
        s.server.stop();
    });
    s.thread.join();
}

uint16_t FakeStreamDeckApp::port() const {
    return server_->port;
}

bool FakeStreamDeckApp::waitForPlugin(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(server_->mutex);
    return server_->changed.wait_for(lock, timeout, [this] { return server_->connected; });
}

void FakeStreamDeckApp::send(const json& event) {
    sendText(event.dump());
}

void FakeStreamDeckApp::sendText(std::string text) {
    Server& s = *server_;
    asio::post(s.server.get_io_service(), [&s, text = std::move(text)] {
        websocketpp::lib::error_code ignored;
        s.server.send(s.plugin, text, websocketpp::frame::opcode::text, ignored);
    });
}

void FakeStreamDeckApp::closeConnection() {
    Server& s = *server_;
    asio::post(s.server.get_io_service(), [&s] {
        websocketpp::lib::error_code ignored;
        s.server.close(s.plugin, websocketpp::close::status::normal, "done", ignored);
    });
}

std::optional<json> FakeStreamDeckApp::waitFor(const std::function<bool(const json&)>& matches,
                                               std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(server_->mutex);
    std::optional<json> found;
    server_->changed.wait_for(lock, timeout, [&] {
        auto& messages = server_->messages;
        for (auto it = messages.begin(); it != messages.end(); ++it) {
            if (matches(*it)) {
                found = *it;
                messages.erase(it);
                return true;
            }
        }
        return false;
    });
    return found;
}

std::vector<json> FakeStreamDeckApp::received() const {
    std::lock_guard<std::mutex> lock(server_->mutex);
    return server_->messages;
}

std::vector<json> FakeStreamDeckApp::takeReceived() {
    std::lock_guard<std::mutex> lock(server_->mutex);
    return std::exchange(server_->messages, {});
}

bool FakeStreamDeckApp::pluginConnected() const {
    std::lock_guard<std::mutex> lock(server_->mutex);
    return server_->connected;
}

void FakeStreamDeckApp::clearReceived() {
    std::lock_guard<std::mutex> lock(server_->mutex);
    server_->messages.clear();
}

std::function<bool(const json&)> request(const std::string& event, const std::string& context) {
    return [event, context](const json& message) {
        return message.is_object() && message.value("event", "") == event &&
               message.value("context", "") == context;
    };
}
