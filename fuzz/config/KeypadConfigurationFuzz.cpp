// Keypad configuration files come from users: any text must read without crashing, and what was
// read must give a comparison text that reads back to the same text. One simulated X-Plane and one
// configuration serve every input, and only the units an input names are reset after it, so the
// readers, not the resets, take the time.
#include "plugin/base/MessageBoxes.h"
#include "plugin/config/KeyJson.h"
#include "plugin/config/KeyPadConfigurationReader.h"
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "plugin/config/KeypadReadingContext.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "xpsim/Host.h"
#include "xpsim/Simulator.h"
#include "xpsim/SimulatorFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace {

xpsim::Host& host() {
    static std::unique_ptr<xpsim::Host> instance = [] {
        auto created = std::make_unique<xpsim::Host>();
        xpsim::DataRefDefinition definition;
        definition.name = "QNT/Tovenal/FormulaFloat";
        definition.types = xplmType_FloatArray;
        definition.size = 100;
        xpsim::sim().datarefs.defineSimulators(definition);
        return created;
    }();
    return *instance;
}

// Reads a document as a normal load does; false when it ends through the exception path. A
// document handed over as an rvalue is read as a load reads its file: each key's record is freed
// once it is read, the unit members stay.
template <class Document>
bool readDocument(KeyPadConfiguration& configuration, Document&& document, KeypadReadMode mode) {
    setReadingJsonVersion(0);
    try {
        readKeyPadConfiguration(configuration, std::forward<Document>(document), mode, "fuzz.json");
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// The reader reaches a unit only through a member of "UNITS" naming it.
void resetAfterRead(KeyPadConfiguration& configuration, const nlohmann::json& document) {
    configuration.resetAllButUnits();
    if (!document.is_object())
        return;
    const auto members = document.find("Tovenal Configuration");
    if (members == document.end() || !members->is_object())
        return;
    const auto units = members->find("UNITS");
    if (units == members->end() || !units->is_object())
        return;
    for (auto unit = units->begin(); unit != units->end(); ++unit) {
        const long long number = leadingNumber(unit.key());
        if (number >= 0 && number < kKeyPadUnitCount)
            configuration.unit(static_cast<int>(number)).reset();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host().clearLog();
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(data, data + size);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    const KeypadReadMode mode = size % 3 == 0 ? KeypadReadMode::Include : KeypadReadMode::Normal;
    const bool read = readDocument(configuration, document, mode);
    const std::string text = keyPadConfigurationText(configuration);
    // The text written straight must be the dump of the document the writer builds.
    if (text != configurationDocumentText(writeKeyPadConfiguration(configuration, true), true))
        std::abort();
    resetAfterRead(configuration, document);
    if (read && mode == KeypadReadMode::Normal) {
        nlohmann::json written = nlohmann::json::parse(text);
        const bool readBack = readDocument(configuration, std::move(written), KeypadReadMode::Normal);
        const bool same = readBack && keyPadConfigurationText(configuration) == text;
        resetAfterRead(configuration, written);
        if (!same)
            std::abort();
    }
    destroyMessageBoxQueue();
    return 0;
}
