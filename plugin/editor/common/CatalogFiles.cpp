#include "plugin/editor/common/CatalogFiles.h"

#include "plugin/base/Utilities.h"

namespace {

constexpr int kFirstVersionWithDeprecations = 12000;

std::string cutAtFirst(const std::string& text, char separator) {
    const size_t at = text.find(separator);
    return at == std::string::npos ? text : text.substr(0, at);
}

bool saysDeprecated(const std::string& line) {
    return line.find("DEPRECATED - DO NOT USE") != std::string::npos ||
           line.find("REPLACED - Use the replacement") != std::string::npos;
}

} // namespace

std::string catalogLineName(const std::string& line) {
    std::string name = line;
    for (char separator : {'\n', '\r', '\t', ' '}) {
        name = cutAtFirst(name, separator);
    }
    return name;
}

bool isGroundStatusName(const std::string& name) {
    return toUpperString(name.c_str()) == "IPHONE/FLIGHTMODEL/GROUND_STATUS";
}

void readDataRefsList(std::istream& in, int xplaneVersion, std::map<std::string, bool>& deprecated) {
    std::string line;
    while (std::getline(in, line)) {
        line = cutAtFirst(cutAtFirst(line, '\n'), '\r');
        if (line.find('/') == std::string::npos) {
            continue;
        }
        const bool flagged = xplaneVersion >= kFirstVersionWithDeprecations && saysDeprecated(line);
        const std::string name = cutAtFirst(cutAtFirst(line, '\t'), ' ');
        if (!isGroundStatusName(name)) {
            deprecated[name] = flagged;
        }
    }
}
