// The camera panel's cells and prefix on any CSV lines: the first line is the prefix the user
// typed, the rest the stored camera lines. No cell read may leave its row, a refused prefix
// changes nothing, and adding then removing a usable prefix gives the lines back.
#include "plugin/editor/common/CameraPanelActions.h"
#include "plugin/model/VistrelConfiguration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void readEveryCell(const VistrelConfiguration& camera) {
    for (std::size_t row = 0; row <= camera.rows.size(); ++row) {
        for (std::size_t column = 0; column < 73; ++column) {
            const std::string& cell = cameraField(camera, row, column);
            if (row >= camera.rows.size() || column >= camera.rows[row].size())
                check(cell.empty());
        }
    }
    if (showsCameraTabs(camera))
        check(camera.rows.size() >= 2 && camera.rows[1].size() >= 48);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    std::string prefix;
    std::getline(text, prefix);
    VistrelConfiguration camera;
    for (std::string line; std::getline(text, line);)
        camera.rawLines.push_back(line);
    camera.parseLines();
    readEveryCell(camera);

    const std::vector<std::string> before = camera.rawLines;
    const CameraPrefixCheck verdict = checkCategoryPrefix(camera, prefix);
    if (!addCategoryPrefix(camera, prefix)) {
        check(camera.rawLines == before);
        return 0;
    }
    check(verdict == CameraPrefixCheck::kUsable);
    check(prefix.find_first_of(",\r\n") == std::string::npos);
    check(before.empty() || camera.rawLines[0] == before[0]);
    readEveryCell(camera);
    removeCategoryPrefix(camera, prefix);
    check(camera.rawLines == before);
    return 0;
}
