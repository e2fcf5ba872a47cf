#include "plugin/model/NumericDataref.h"

#include "plugin/config/SpeechJson.h"

void NumericDataref::reset() {
    NewDataRef::reset();
    speechSet.clear();
}

std::string NumericDataref::readSpeechSet(const nlohmann::json& value) {
    return readConditionalSpeechSet(speechSet, value);
}

void NumericDataref::writeSpeechSet(nlohmann::json& record) {
    record["Speech Set"] = writeConditionalSpeechSet(speechSet);
}
