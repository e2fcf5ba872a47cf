// Any text as an X-Touch Mini configuration file's content: reading never throws and the
// configuration that results always writes as JSON again.
#include "plugin/devices/xtouch/XTouchConfiguration.h"
#include "xpsim/Host.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

xpsim::Host& host() {
    static std::unique_ptr<xpsim::Host> simulator = std::make_unique<xpsim::Host>();
    return *simulator;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host();
    const nlohmann::json root = nlohmann::json::parse(
        reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (root.is_discarded()) {
        return 0;
    }
    const nlohmann::json* content = root.is_object() && root.contains("X-TOUCH-MINI CONFIGURATION")
                                        ? &root.at("X-TOUCH-MINI CONFIGURATION")
                                        : &root;
    try {
        XTouchConfiguration configuration;
        configuration.fromJson(*content);
        const std::string text = configuration.toText();
        XTouchConfiguration again;
        again.fromJson(nlohmann::json::parse(text));
    } catch (...) {
        std::abort();
    }
    return 0;
}
