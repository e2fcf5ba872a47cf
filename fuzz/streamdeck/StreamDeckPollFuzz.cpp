// Texts from the companion reach the manager's poll: any of them, split at NUL bytes, must be
// handled or ignored without crashing, against bound keys and dials of a connected deck.
#include "plugin/base/PluginSettings.h"
#include "plugin/streamdeck/StreamDeckManager.h"
#include "xpsim/Host.h"

#include "common/LinkProtocol.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

xpsim::Host& host() {
    static std::unique_ptr<xpsim::Host> instance = std::make_unique<xpsim::Host>();
    return *instance;
}

StreamDeckManager& connectedManager() {
    static StreamDeckManager* manager = [] {
        GlobalSettings().disableStreamDeck = true;
        StreamDeckManager* created = StreamDeckManager::getInstance();
        SDConfiguration& configuration = created->getConfiguration();
        configuration.keys[0].name = "k";
        configuration.multiEncoders[0].name = "d";
        configuration.multiEncoders[0].addEncoder();
        configuration.rebuildNameMaps();
        return created;
    }();
    return *manager;
}

void pollTexts(StreamDeckManager& manager, const std::string& texts) {
    size_t start = 0;
    while (start <= texts.size()) {
        const size_t end = std::min(texts.find('\0', start), texts.size());
        manager.getLink().receivedTexts.push(
            {texts.substr(start, end - start), manager.getLink().connectionCount});
        start = end + 1;
    }
    manager.poll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host().clearLog();
    StreamDeckManager& manager = connectedManager();
    pollTexts(
        manager,
        std::string(LinkText::Hello) + '\0' + R"({"Message":"Add Device","Device ID":"D"})" + '\0' +
            R"({"Message":"Add Context","Device ID":"D","Controller":"Keypad","Context":"k","KeyName":"k","Row":0,"Column":0})" +
            '\0' +
            R"({"Message":"Add Context","Device ID":"D","Controller":"Encoder","Context":"d","KeyName":"d","Row":0,"Column":0})");
    pollTexts(manager, std::string(reinterpret_cast<const char*>(data), size));
    manager.poll();
    manager.getLink().framedSends.clear();
    return 0;
}
