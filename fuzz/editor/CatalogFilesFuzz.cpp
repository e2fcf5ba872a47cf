// The catalog's readers of DataRefs.txt, Commands.txt and the last-run files on any text: they
// never crash, a name never holds a separator, and what reaches ImGui is valid UTF-8.
#include "plugin/editor/common/CatalogFiles.h"
#include "plugin/editor/common/Utf8Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {

void checkName(const std::string& name) {
    if (name.find_first_of("\t \r\n") != std::string::npos) {
        std::abort();
    }
    const std::string shown = validUtf8(name);
    if (validUtf8(shown) != shown || shown.size() > name.size()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int version : {11550, 12100}) {
        std::map<std::string, bool> deprecated;
        std::istringstream in(text);
        readDataRefsList(in, version, deprecated);
        for (const auto& [name, flagged] : deprecated) {
            if (isGroundStatusName(name) || (flagged && version < 12000) ||
                name.find_first_of("\t \r\n") != std::string::npos) {
                std::abort();
            }
        }
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        checkName(catalogLineName(line));
    }
    return 0;
}
