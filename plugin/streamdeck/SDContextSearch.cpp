// Which announced keys and dials show a definition: the editor's "Ident" buttons.
#include "plugin/streamdeck/SDEncoder.h"
#include "plugin/streamdeck/SDKeyDefinition.h"
#include "plugin/streamdeck/StreamDeckManager.h"

namespace {

// Scans every device's contexts for those of the given kind whose key name equals name. Matches
// are appended and never cleared, so one vector can gather the contexts of several definitions.
void appendContextsNamed(const std::string& name, int32_t kind, std::vector<std::string>& contexts) {
    for (const auto& device : StreamDeckManager::getInstance()->getDevices()) {
        for (const auto& entry : device.second.contexts) {
            if (entry.second.kind == kind && entry.second.keyName == name) {
                contexts.push_back(entry.second.context);
            }
        }
    }
}

} // namespace

// Only key contexts are matched, so a dial bound to the same name is not included.
void SDKeyDefinition::findContexts(std::vector<std::string>& contexts) const {
    appendContextsNamed(name, StreamDeckContext::kKey, contexts);
}

void SDMultiEncoder::findContexts(std::vector<std::string>& contexts) const {
    appendContextsNamed(name, StreamDeckContext::kDial, contexts);
}
