#include "plugin/model/FormulaVariable.h"

#include "plugin/model/JsonFields.h"

#include <cmath>
#include <exception>

void FormulaVariable::setName(const std::string& text) {
    Name = json_fields::limitText(text, kMaxNameLength);
}

void FormulaVariable::updateValue(float value) {
    if (value != currentValue || std::isnan(value) || std::isnan(currentValue)) {
        lastValue = currentValue;
        currentValue = value;
    }
}

std::string FormulaVariable::fromJson(const nlohmann::json& value) {
    std::string error;
    Name.clear();
    dataref.reset();
    deletePending = false;
    currentValue = lastValue = 0.0f;
    try {
        json_fields::readText(value, "Name", Name, kMaxNameLength);
        const nlohmann::json* record = json_fields::readObject(value, "Dataref");
        if (!record)
            return error;
        std::string text = dataref.fromJson(*record);
        if (!text.empty())
            error += text + "\n";
        text = dataref.resolve();
        if (!text.empty())
            error += text + "\n";
        currentValue = lastValue = dataref.isValid() ? dataref.getFloat() : 0.0f;
    } catch (const std::exception&) {
        error += "[ERROR] Unexpected error while reading Formula\n";
    }
    return error;
}

nlohmann::json FormulaVariable::toJson() {
    nlohmann::json record;
    record["Name"] = Name;
    record["Dataref"] = dataref.toJson();
    return record;
}
