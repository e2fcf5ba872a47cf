#include "plugin/editor/common/DatarefFieldActions.h"

#include "plugin/base/NumericCast.h"
#include "plugin/model/ExpressiveDataref.h"

#include <cstdlib>

namespace {
constexpr int kIncrementLimitedModeCount = 7;
constexpr int kIncrementSetMode = 6;
constexpr int kIncrementFirstDragMode = 15;
} // namespace

std::string typeDatarefName(NewDataRef& dataref, const std::string& typed) {
    dataref.setName(typed);
    return dataref.resolve();
}

std::string pasteDatarefName(NewDataRef& dataref, const std::string& clipboard) {
    dataref.reset();
    dataref.setName(clipboard);
    return dataref.resolve();
}

void setUseExpression(ExpressiveDataref& dataref, bool use) {
    if (use) {
        dataref.setName("");
        dataref.resolve(); // unbinds
        dataref.UseExpression = true;
        dataref.formula();
    } else {
        dataref.UseExpression = false;
        dataref.formula().reset(false);
    }
}

int datarefElementCount(NewDataRef& dataref) {
    return dataref.isByteArray() ? dataref.getByteArraySize() : dataref.getArraySize();
}

std::string setArrayIndexClamped(NewDataRef& dataref, int typed) {
    const int count = datarefElementCount(dataref);
    int index = typed < 0 ? 0 : typed;
    if (index >= count) {
        index = count > 0 ? count - 1 : 0;
    }
    dataref.setIndex(index);
    return dataref.resolve();
}

void typeIncrementAmount(NewDataRef& dataref, const std::string& typed) {
    dataref.setIncrementAmount(!typed.empty() && leadingDecimal(typed.c_str()) < 0.0 ? "1" : typed);
}

int incrementModeChoices(bool limitedModes) {
    int count = 0;
    getIncrementModeNames(count);
    return limitedModes ? kIncrementLimitedModeCount : count;
}

const char* incrementParameterName(int mode) {
    if (mode <= 0 || mode >= NewDataRef::kIncrementModeCount) {
        return "";
    }
    if (mode == kIncrementSetMode) {
        return "Set Value";
    }
    return mode >= kIncrementFirstDragMode ? "Drag Factor" : "Increment By";
}

std::string hardwareModeProblem(const NewDataRef& dataref, bool hardwareUnit) {
    // Click and drag modes need a virtual keypad.
    if (hardwareUnit && dataref.IncrementMode > kIncrementSetMode) {
        return "This increment mode does not work on hardware only devices";
    }
    return "";
}

std::string writableModeProblem(const NewDataRef& dataref) {
    if (dataref.IncrementMode > 0 && !dataref.isWritable()) {
        return "The dataref must be writable to use increments";
    }
    return "";
}

std::string incrementLimitsProblem(const NewDataRef& dataref) {
    if (dataref.IncrementMode > 0 && (dataref.getMin().empty() || dataref.getMax().empty())) {
        return "You must specify a minimum value, and a maximum value to use increments";
    }
    return "";
}

void addSlaveDataref(NewDataRef& master) {
    NewDataRef slave;
    slave.reset();
    master.slaveDatarefs.push_back(slave);
}

bool deleteSlaveDataref(NewDataRef& master, int index) {
    if (index < 0 || index >= static_cast<int>(master.slaveDatarefs.size())) {
        return false;
    }
    master.slaveDatarefs.erase(master.slaveDatarefs.begin() + index);
    return true;
}
