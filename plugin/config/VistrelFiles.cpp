#include "plugin/config/VistrelFiles.h"

#include "common/Text.h"
#include "plugin/base/Logging.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/ConfiguredAircraft.h"
#include "plugin/config/LegacyCsvFile.h"
#include "plugin/model/VistrelConfiguration.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <vector>

namespace {

std::string trimmed(const std::string& text) {
    const auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string> cameraFileLines(const std::string& text) {
    std::vector<std::string> lines;
    LegacyCsvFile file;
    file.openText(text);
    for (std::string line; file.nextLine(line);) {
        line = trimmed(line);
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

} // namespace

std::string vistrelAircraftFilePath() {
    return configuredAircraftFile("Vistrel_", ".csv");
}

std::string vistrelExportFilePath() {
    return configuredAircraftFile("Tovenal_Vistrel_", ".csv");
}

void readCameraFile(VistrelConfiguration& configuration, const std::string& text) {
    configuration.rawLines = cameraFileLines(text);
    configuration.parseLines();
}

bool loadAircraftFile(VistrelConfiguration& configuration) {
    const std::string path = vistrelAircraftFilePath();
    std::string text;
    if (!fileExists(path))
        return false;
    if (!readTextFile(path, text)) {
        logMessage("[ERROR] Unable to read the camera file %s", path.c_str());
        return false;
    }
    readCameraFile(configuration, text);
    return true;
}

bool extractToAircraftFile(const VistrelConfiguration& configuration, std::string& path, std::string* cause) {
    path = vistrelExportFilePath();
    std::string text;
    for (const std::string& line : configuration.rawLines)
        text += line + "\n";
    std::string why;
    if (!writeTextFileWhole(path, text, &why)) {
        logMessage("[ERROR] Unable to create %s%s", path.c_str(), causeNote(why).c_str());
        if (cause != nullptr)
            *cause = why;
        return false;
    }
    return true;
}
