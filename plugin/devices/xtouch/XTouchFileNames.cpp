#include "plugin/devices/xtouch/XTouchFileNames.h"

#include "common/Text.h"

namespace {
constexpr size_t kMaxPathLength = 1999;
}

int xtouchFileNumber(int deviceCount, int index, int deviceId) {
    return deviceCount < 2 ? index : deviceId + 1;
}

std::string xtouchAircraftFile(const std::string& aircraftFolder, int fileNumber,
                               const std::string& aircraftName, const std::string& extension) {
    return limitText(aircraftFolder + "X-Touch-" + std::to_string(fileNumber) + "_" + aircraftName + "." +
                         extension,
                     kMaxPathLength);
}

std::string xtouchDefaultFile(const std::string& pluginFolder, int fileNumber, const std::string& extension) {
    return limitText(pluginFolder + "X-Touch-" + std::to_string(fileNumber) + "." + extension,
                     kMaxPathLength);
}
