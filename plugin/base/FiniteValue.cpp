#include "plugin/base/FiniteValue.h"

#include "plugin/base/Logging.h"

#include <cmath>

bool isWritableDatarefValue(double value, const std::string& datarefName) {
    if (std::isfinite(value)) {
        return true;
    }
    logMessage("[WARNING] %g is not a number a dataref can take, not written to %s", value, datarefName.c_str());
    return false;
}
