// The catalog's readers of DataRefs.txt, Commands.txt and the last-run files on any text: they
// never crash, a name never holds a separator, and what reaches ImGui is valid UTF-8.
#include "plugin/editor/common/CatalogFiles.h"
#include "plugin/editor/common/Utf8Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace {

void checkName(std::string_view view) {
    const std::string name(view);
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
        DataRefsList list;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            list.addLine(line, version);
        }
        list.finish();
        for (size_t i = 0; i < list.entries().size(); ++i) {
            const DataRefsList::Entry& entry = list.entries()[i];
            if (isGroundStatusName(entry.name) || (entry.deprecated && version < 12000) ||
                entry.name.find_first_of("\t \r\n") != std::string::npos ||
                (i > 0 && !(list.entries()[i - 1].name < entry.name)) ||
                list.isDeprecated(entry.name) != entry.deprecated) {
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
