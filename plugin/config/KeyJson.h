#pragma once
#include "plugin/model/KeyPadKey.h"
#include "plugin/model/KeyPadUnit.h"

#include <nlohmann/json.hpp>

#include <string>

class JsonTextWriter;

// Units and keys of the configuration files. A unit holds its keys by shift layer:
// {"Name", "Hardware Unit", "Hide From Virtual Units", "Overlay Mode",
//  "SHIFT": {"0": {"KEYS": {"0": key, ...}}, "1": ...}}.

// Resets the key and reads every part; the key is the key being read meanwhile.
std::string readKey(KeyPadKey& key, const nlohmann::json& value);
// All 17 members.
nlohmann::json writeKey(KeyPadKey& key);
void writeKeyText(JsonTextWriter& writer, KeyPadKey& key);

// Reads the keys named in the file (Locked keys are kept), then rebuilds the overlay and the
// counts. JSON type errors pass to the caller.
std::string readUnit(KeyPadUnit& unit, const nlohmann::json& value);
// The same read from a record nothing needs afterwards: each key's record is freed as soon as it
// is read, while it is still in the cache.
std::string readUnitReleasingKeys(KeyPadUnit& unit, nlohmann::json& value);
// The keys with content of each shift layer; an overlay unit writes its own shift keys.
nlohmann::json writeUnit(KeyPadUnit& unit);
// The same record straight as text.
void writeUnitText(JsonTextWriter& writer, KeyPadUnit& unit);

// The key's data sources, also read and written by the Stream Deck definitions: a bound name is
// resolved, and a numeric dataref with an increment mode must be writable. Errors are appended.
void readLogicDatarefRecord(ExpressiveDataref& dataref, const nlohmann::json& record, std::string& error);
void readNumericDatarefRecord(NumericDataref& dataref, const nlohmann::json& record, std::string& error);
// The dataref with its "Speech Set".
nlohmann::json writeNumericDataref(NumericDataref& dataref);

// A key whose command test chooses something uses its conditional commands.
bool commandTestChooses(const LogicTest& test);

// The number at the start of a member name as atoi reads it (saturated, never undefined).
long long leadingNumber(const std::string& text);
