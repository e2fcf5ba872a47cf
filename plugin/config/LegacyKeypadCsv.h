#pragma once
#include "plugin/model/LegacySlotDefinition.h"

#include <functional>

// The legacy numeric-keypad list: ten columns a line, one slot of the 50 per line, read from
// "Tovenal_<aircraft>.csv" beside the aircraft, else (when the aircraft has no legacy key file)
// from the plugin's "Tovenal.csv". Every reload reads it again.

// Where the slots live; the numeric-entry code installs it at plugin start.
struct LegacySlotStore {
    std::function<void()> clearAll; // unhooks every piggyback command and empties every slot
    // Replaces slot 0..49 (unhooking its old piggyback command, hooking the new one).
    std::function<void(int slot, const LegacySlotDefinition& definition)> store;
};
void setLegacySlotStore(LegacySlotStore store);

// The number of slot lines read; 0 without a file; -1 when a line gave an "[ERROR] " (the good
// lines are still in force).
int loadLegacyKeypadCsv();
// The same from a given file.
int loadLegacyKeypadCsvFile(const std::string& path);
