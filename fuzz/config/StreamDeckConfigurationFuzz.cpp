// Stream Deck configuration files come from users: any text must read without crashing, and a
// document that read through must write a text that reads back to the same text.
#include "plugin/base/MessageBoxes.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/streamdeck/SDConfiguration.h"
#include "xpsim/Host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

xpsim::Host& host() {
    static std::unique_ptr<xpsim::Host> instance = std::make_unique<xpsim::Host>();
    return *instance;
}

SDConfiguration& document() {
    static auto* instance = new SDConfiguration();
    return *instance;
}

bool readDocument(SDConfiguration& configuration, const nlohmann::json& file) {
    configuration.reset();
    try {
        configuration.readDocument(file, "fuzz.json");
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host().clearLog();
    KeyPadConfigurationManager::getInstance();
    nlohmann::json file;
    try {
        file = nlohmann::json::parse(data, data + size);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    SDConfiguration& configuration = document();
    if (readDocument(configuration, file)) {
        const std::string saved = configuration.toJsonText(true);
        const std::string compared = configuration.comparisonText();
        if (!readDocument(configuration, nlohmann::json::parse(saved)) ||
            configuration.comparisonText() != compared)
            std::abort();
    }
    destroyMessageBoxQueue();
    return 0;
}
