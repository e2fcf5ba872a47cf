// Camera files come from another plugin and from users: any bytes must read without crashing,
// rows must follow the stored lines, and the lines must survive the configuration's JSON form.
#include "plugin/config/VistrelFiles.h"
#include "plugin/config/VistrelJson.h"
#include "plugin/model/VistrelConfiguration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkRows(const VistrelConfiguration& camera) {
    check(camera.rows.size() == camera.rawLines.size());
    std::size_t grouped = 0;
    for (const auto& category : camera.categories) {
        for (std::size_t row : category.second) {
            check(row >= 1 && row < camera.rows.size() && camera.rows[row][0] == category.first);
            ++grouped;
        }
    }
    check(grouped == (camera.rows.empty() ? 0 : camera.rows.size() - 1));
    check(camera.categoryCount == static_cast<int>(camera.categories.size()));
    for (const auto& row : camera.rows)
        check(!row.empty() && row.size() <= 71);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    VistrelConfiguration camera;
    readCameraFile(camera, text);
    checkRows(camera);

    VistrelConfiguration read;
    check(readVistrelConfiguration(read, nlohmann::json::parse(writeVistrelConfiguration(camera).dump())) ==
          "");
    check(read.rawLines == camera.rawLines && read.rows == camera.rows);
    return 0;
}
