// Legacy numeric-keypad lists: any bytes must read without crashing, every slot line must name a
// slot 1..50, and what a slot holds stays within its limits.
#include "plugin/config/LegacyKeypadCsv.h"
#include "xpsim/Host.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

xpsim::Host& host() {
    static std::unique_ptr<xpsim::Host> instance = [] {
        auto created = std::make_unique<xpsim::Host>();
        LegacySlotStore store;
        store.clearAll = [] {};
        store.store = [](int slot, const LegacySlotDefinition& definition) {
            if (slot < 0 || slot >= kLegacySlotCount || definition.MIN.size() > 15 ||
                definition.speech.size() > 1999 || definition.mode < kLegacyModeNone ||
                definition.mode > kLegacyModeSet) {
                std::abort();
            }
        };
        setLegacySlotStore(std::move(store));
        return created;
    }();
    return *instance;
}

// One file per fuzzing process, removed after each input, so no run leaves one behind.
std::string inputPath() {
    static const std::string path = "/tmp/fuzz_legacy_keypad_list_" + std::to_string(getpid()) + ".csv";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host().clearLog();
    std::ofstream(inputPath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const int result = loadLegacyKeypadCsvFile(inputPath());
    std::remove(inputPath().c_str());
    if (result < -1) {
        std::abort();
    }
    return 0;
}
