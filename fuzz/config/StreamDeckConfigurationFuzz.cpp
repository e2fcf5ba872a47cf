// Stream Deck configuration files come from users: any text must read without crashing, and a
// document that read through must write a text that reads back to the same text. A document that
// reads is also drawn headless in every tab of the Stream Deck editor, for its used keys and dials,
// taken in by Selected Append and listed in the cross reference; the sanitizers stay quiet.
#include "XPLMPlugin.h"
#include "plugin/base/Logging.h"
#include "plugin/base/MainThread.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/Utilities.h"
#include "plugin/editor/streamdeck/SDCrossReference.h"
#include "plugin/editor/streamdeck/SDEditWidget.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/streamdeck/SDConfiguration.h"
#include "plugin/streamdeck/StreamDeckManager.h"
#include "xpsim/Host.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

int startStreamDeckFuzzStandIn(char* name, char* signature, char* description) {
    std::strcpy(name, "Tovenal");
    std::strcpy(signature, "QNT.Tovenal");
    std::strcpy(description, "Stream Deck configuration fuzzing");
    return 1;
}

// The simulator with a plugin that owns the windows, the Stream Deck manager (its link stopped)
// and the editor shown on the manager's document.
struct StreamDeckFuzzWorld {
    std::unique_ptr<xpsim::Host> host;
    SDEditWidget* editor = nullptr;

    StreamDeckFuzzWorld() {
        host = std::make_unique<xpsim::Host>();
        std::filesystem::create_directories(host->root() + "Resources/plugins/Tovenal/lin_x64");
        xpsim::PluginEntryPoints entry;
        entry.start = startStreamDeckFuzzStandIn;
        entry.enable = [] { return 1; };
        host->addPlugin(entry, "Resources/plugins/Tovenal/lin_x64/Tovenal.xpl");
        recordMainThread();
        setLogName("Tovenal");
        KeyPadConfigurationManager::getInstance();
        StreamDeckManager::getInstance()->getLink().stop();
        editor = SDEditWidget::getInstance();
        editor->SetShown(true);
        host->runFrame();
    }

    std::string appendPath() const { return host->root() + "Tovenal-SD_fuzz.json"; }
};

StreamDeckFuzzWorld& world() {
    static StreamDeckFuzzWorld* instance = new StreamDeckFuzzWorld();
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

constexpr const char* kStreamDeckFuzzTabs[] = {
    "Key Definitions",       "Encoder Definitions",    "Definition List",      "Expressive Commands",
    "Vistrel Configuration", "Configuration Comments", "Configuration Options"};

// Up to three used definitions (the first one always); the rest add time, not paths.
template <class Definitions> std::vector<int> usedIndexes(const Definitions& definitions) {
    std::vector<int> used{0};
    for (size_t index = 1; index < definitions.size() && used.size() < 3; ++index) {
        if (definitions[index].hasContent()) {
            used.push_back(static_cast<int>(index));
        }
    }
    return used;
}

void drawEveryTab(StreamDeckFuzzWorld& fuzzWorld, SDConfiguration& running) {
    const std::vector<int> keys = usedIndexes(running.keys);
    const std::vector<int> dials = usedIndexes(running.multiEncoders);
    for (size_t turn = 0; turn < std::max(keys.size(), dials.size()); ++turn) {
        running.selectedKey = keys[turn % keys.size()];
        running.selectedMultiEncoder = dials[turn % dials.size()];
        for (const char* tab : kStreamDeckFuzzTabs) {
            fuzzWorld.editor->selectTab(tab);
            fuzzWorld.host->runFrames(2);
        }
    }
}

void drawSelectedAppend(StreamDeckFuzzWorld& fuzzWorld, const uint8_t* data, size_t size) {
    std::ofstream(fuzzWorld.appendPath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fuzzWorld.editor->selectedAppendMode = true;
    fuzzWorld.editor->loadAppendSource(fuzzWorld.appendPath());
    fuzzWorld.host->runFrames(2);
    fuzzWorld.editor->selectedAppendMode = false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StreamDeckFuzzWorld& fuzzWorld = world();
    fuzzWorld.host->clearLog();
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

        SDConfiguration& running = StreamDeckManager::getInstance()->getConfiguration();
        fuzzWorld.editor->endDocumentUse();
        if (readDocument(running, file)) {
            const std::string before = running.toJsonText(true);
            drawEveryTab(fuzzWorld, running);
            drawSelectedAppend(fuzzWorld, data, size);
            (void)collectStreamDeckCrossReference(running);
            if (running.toJsonText(true) != before)
                std::abort(); // drawing alone never changes the document
        }
        fuzzWorld.editor->endDocumentUse();
    }
    destroyMessageBoxQueue();
    return 0;
}
