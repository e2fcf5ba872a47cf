// The companion's reading of the Stream Deck application's WebSocket events: each input is one
// event text handed to the kit's dispatch into the companion's plugin object, with a key and a
// dial on show, so events of every kind reach their handlers and queue messages for X-Plane.
#include "SD-Tovenal/Tovenal.h"
#include "SD-Tovenal/XPlaneManager.h"

#include "platform/esd/ESDConnectionManager.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {
// The kit's connection without a socket: requests are turned into text and forgotten.
class EventsOnlyConnection : public ESDConnectionManager {
  public:
    explicit EventsOnlyConnection(ESDBasePlugin* plugin) : ESDConnectionManager(0, "", "", "", plugin) {}

  protected:
    void Send(const nlohmann::json& request) override { sink += request.dump().size(); }

  private:
    size_t sink = 0;
};

// Events write no files, so no working folder is needed. The plugin object is made afresh now
// and then, so the devices and contexts that inputs announce do not pile up.
struct EventsCompanion {
    EventsCompanion() {
        LinkTimings timings;
        timings.port = 0;
        timings.startDelayMs = 24 * 3600 * 1000;
        manager = XPlaneManager::createInstance(timings);
        renew();
    }
    ~EventsCompanion() {
        XPlaneManager::deleteInstance();
        Tovenal::deleteInstance();
    }
    void renew() {
        Tovenal::deleteInstance();
        Tovenal* plugin = Tovenal::getInstance();
        connection = std::make_shared<EventsOnlyConnection>(plugin);
        plugin->SetConnectionManager(connection);
        connection->DispatchEvent(R"({"event":"willAppear","action":"org.tovenal.streamdeck.launch",)"
                                  R"("context":"key","device":"dev","payload":{"controller":"Keypad",)"
                                  R"("settings":{"KeyName":"K"}}})");
        connection->DispatchEvent(R"({"event":"willAppear","action":"org.tovenal.streamdeck.launch",)"
                                  R"("context":"dial","device":"dev","payload":{"controller":"Encoder",)"
                                  R"("settings":{"KeyName":"D"}}})");
    }
    std::shared_ptr<EventsOnlyConnection> connection;
    XPlaneManager* manager = nullptr;
    size_t runs = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static EventsCompanion companion;
    companion.connection->DispatchEvent(std::string(reinterpret_cast<const char*>(data), size));
    companion.manager->takeKeptMessages();
    if (++companion.runs % 4096 == 0) {
        companion.renew();
    }
    return 0;
}
