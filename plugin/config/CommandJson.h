#pragma once
#include "plugin/model/CommandSet.h"
#include "plugin/model/ConditionalCommandItem.h"
#include "plugin/model/KeyPadConditionalCommandSet.h"

#include <nlohmann/json.hpp>

#include <string>

class JsonTextWriter;

// What a press does: the commands of a key ({"Mode", "Name"}), command sets
// ({"Commands", "Speech Set", "Static Speech"}) and the conditional command items of the
// Stream Deck ({"Logic Test", "Command Set", "Long Press Command Set"}).

// Finds the X-Plane command of a Single, Continuous or Repeat command by its name.
std::string readKeyCommand(KeyCommand& command, const nlohmann::json& value);
nlohmann::json writeKeyCommand(const KeyCommand& command);

// Resets the set, then reads it.
std::string readCommandSet(CommandSet& set, const nlohmann::json& value);
nlohmann::json writeCommandSet(CommandSet& set);
void writeCommandSetText(JsonTextWriter& writer, CommandSet& set);

// Reads into the item as it is; a long-press set with commands turns Enable Long Press on.
// Catches every error of the JSON library and reports it.
std::string readConditionalCommandItem(ConditionalCommandItem& item, const nlohmann::json& value);
nlohmann::json writeConditionalCommandItem(ConditionalCommandItem& item);

// Appends the items of a non-empty object to the set (callers pass an empty set). Catches every
// error of the JSON library and reports it.
std::string readConditionalCommandSet(KeyPadConditionalCommandSet& set, const nlohmann::json& value);
nlohmann::json writeConditionalCommandSet(KeyPadConditionalCommandSet& set);

// The file name of a command mode, or "" outside 0 to 4.
const char* commandModeFileName(int mode);
