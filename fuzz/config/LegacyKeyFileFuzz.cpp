// Legacy key files come from old spreadsheets: any bytes must read without crashing, and what was
// read must be what the JSON writer takes (valid UTF-8, fields within their limits). The text is
// read in memory, and only the keys it defined are written and cleared again, so an input costs
// its own lines rather than a file, a whole reset and a whole save.
#include "plugin/config/KeyJson.h"
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "plugin/config/LegacyKeyFile.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/model/KeyPadConfigurationManager.h"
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

// Aborts when the writer would refuse the key; the key is left empty for the next input.
void writeAndClear(KeyPadKey& key) {
    try {
        configurationDocumentText(writeKey(key), false);
    } catch (...) {
        std::abort(); // the conversion could never be saved
    }
    key.reset();
}

void writeAndClearDefinedKeys(KeyPadConfiguration& configuration) {
    for (int unitIndex = 0; unitIndex < kKeyPadUnitCount; ++unitIndex) {
        KeyPadUnit* unit = configuration.usedUnit(unitIndex);
        if (unit == nullptr) {
            continue;
        }
        try {
            configurationDocumentText(nlohmann::json(unit->Name.str()), false);
        } catch (...) {
            std::abort();
        }
        for (int layer = 0; layer < kKeyPadLayerCount; ++layer) {
            for (int index = 0; index < kKeyPadKeyCount; ++index) {
                if (unit->key(layer, index).defined) {
                    writeAndClear(unit->key(layer, index));
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host().clearLog();
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    const int result = loadLegacyXKeysCsvText(
        configuration, std::string(reinterpret_cast<const char*>(data), size), "/fuzz/X-Keys_Fuzz.csv");
    if (result < -1) {
        std::abort();
    }
    writeAndClearDefinedKeys(configuration);
    destroyMessageBoxQueue();
    return 0;
}
