// Legacy key files come from old spreadsheets: any bytes must read without crashing, and what was
// read must be a configuration the JSON writer takes (valid UTF-8, fields within their limits).
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "plugin/config/LegacyKeyFile.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "xpsim/Host.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

xpsim::Host& host() {
    static std::unique_ptr<xpsim::Host> instance = std::make_unique<xpsim::Host>();
    return *instance;
}

std::string inputPath() {
    static const std::string path = "/tmp/fuzz_legacy_key_file_" + std::to_string(getpid()) + ".csv";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host().clearLog();
    std::ofstream(inputPath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    configuration.reset();
    const int result = loadLegacyXKeysCsv(configuration, inputPath());
    if (result < -1) {
        std::abort();
    }
    try {
        keyPadConfigurationText(configuration);
    } catch (...) {
        std::abort(); // the conversion could never be saved
    }
    destroyMessageBoxQueue();
    return 0;
}
