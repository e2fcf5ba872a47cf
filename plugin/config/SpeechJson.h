#pragma once
#include <nlohmann/json.hpp>

#include <string>

class JsonTextWriter;

class ConditionalSpeechSet;
struct SpeechItem;

// The "Speech Set" of a command set and of a key's numeric dataref: an indexed list of
// {"Logic Test", "Speech"} items.

// Empties the set, then reads it. A single item of a file older than version 2 always speaks.
std::string readConditionalSpeechSet(ConditionalSpeechSet& set, const nlohmann::json& value);
// Null when the set is empty.
nlohmann::json writeConditionalSpeechSet(ConditionalSpeechSet& set);
void writeConditionalSpeechSetText(JsonTextWriter& writer, ConditionalSpeechSet& set);

std::string readSpeechItem(SpeechItem& item, const nlohmann::json& value);
nlohmann::json writeSpeechItem(SpeechItem& item);
