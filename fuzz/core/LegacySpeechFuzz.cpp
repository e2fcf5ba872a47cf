// Texts from configuration and legacy files: dataref specifications with an array index, and the
// speech lists of the legacy numeric slots with their conditions. None may crash, and what they
// produce stays within its limits.
#include "plugin/core/ArrayIndex.h"
#include "plugin/config/LegacyConditionText.h"
#include "plugin/core/Speech.h"
#include "xpsim/Simulator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const int value = static_cast<int8_t>(data[0]);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::string indexText = text;
    int index = -1;
    if (parseArrayIndex(indexText, index) &&
        (index < 0 || indexText.find('[') != std::string::npos || indexText.size() > text.size())) {
        std::abort();
    }

    LegacyCondition condition;
    parseLegacyCondition(text, condition);
    if (condition.op < 0 || condition.op > 9) {
        std::abort();
    }

    clearPendingSpeech();
    setLegacySlotSpeech(nullptr, text, value);
    setLegacySlotSpeech("12.5", text, -1);
    if (getPendingSpeech().size() > 1999) {
        std::abort();
    }
    xpsim::sim().log.clear(); // the simulated Log.txt would otherwise grow with every run
    return 0;
}
