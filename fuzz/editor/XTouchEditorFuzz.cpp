// Any X-Touch Mini file that loads, drawn headless in every panel of every control of the
// X-Touch Mini editor (every tab, every tree open) and saved: nothing crashes and the
// sanitizers stay quiet.
#include "XPLMPlugin.h"
#include "plugin/base/Logging.h"
#include "plugin/base/MainThread.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "plugin/editor/xtouch/XTouchWidget.h"
#include "xpsim/Host.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

int startXTouchEditorStandIn(char* name, char* signature, char* description) {
    std::strcpy(name, "Tovenal");
    std::strcpy(signature, "QNT.Tovenal");
    std::strcpy(description, "X-Touch Mini editor fuzzing");
    return 1;
}

// The simulator with a plugin that owns the windows, an X-Touch Mini manager with one
// unattached device, and the editor on it.
struct XTouchEditorFuzzWorld {
    std::unique_ptr<xpsim::Host> host;
    XTouchWidget* editor = nullptr;

    XTouchEditorFuzzWorld() {
        host = std::make_unique<xpsim::Host>();
        std::filesystem::create_directories(host->root() + "Resources/plugins/Tovenal/lin_x64");
        xpsim::PluginEntryPoints entry;
        entry.start = startXTouchEditorStandIn;
        entry.enable = [] { return 1; };
        host->addPlugin(entry, "Resources/plugins/Tovenal/lin_x64/Tovenal.xpl");
        recordMainThread();
        setLogName("Tovenal");
        restartXTouchManager();
        getXTouchManager()->devices.push_back(std::make_unique<XTouchDevice>(0));
        editor = XTouchWidget::getInstance();
        editor->openTrees = true;
        host->runFrame();
    }
};

XTouchEditorFuzzWorld& xtouchEditorWorld() {
    static XTouchEditorFuzzWorld world;
    return world;
}

// How many tabs the panel of the control offers: the encoders and the ring expression, or a
// button's short and long press lists.
int xtouchTabsOf(const XTouchConfiguration& configuration, int type, int control) {
    if (type == kXTouchEncoders) {
        return static_cast<int>(configuration.dualEncoders[static_cast<size_t>(control)].encoders.size()) + 1;
    }
    return type == kXTouchButtons ? 2 : 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XTouchEditorFuzzWorld& world = xtouchEditorWorld();
    const nlohmann::json root = nlohmann::json::parse(
        reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        return 0;
    }
    const nlohmann::json& content =
        root.contains("X-TOUCH-MINI CONFIGURATION") ? root.at("X-TOUCH-MINI CONFIGURATION") : root;
    auto configuration = std::make_unique<XTouchConfiguration>();
    configuration->fromJson(content);
    XTouchDevice& device = *getXTouchManager()->devices[0];
    world.editor->closePages();
    device.configuration = std::move(configuration);
    device.undoCopy.reset();
    for (int type : {kXTouchEncoders, kXTouchSliders, kXTouchButtons}) {
        for (int control = 0; control < xtouchControlCount(type); ++control) {
            const int tabs = xtouchTabsOf(*device.configuration, type, control);
            for (int tab = 0; tab < tabs && tab < 8; ++tab) {
                world.editor->chosenTab = tab;
                world.editor->select({1, type, control});
                world.host->runFrame();
            }
        }
    }
    device.save(false);
    return 0;
}
