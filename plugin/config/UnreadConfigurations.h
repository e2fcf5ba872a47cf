#pragma once
#include "plugin/model/KeyPadConfiguration.h"

#include <string>

// Configurations the plugin holds before it has read them: at its start (and the keypad's after an
// enable) they are empty stand-ins for the aircraft's files until the first load, which may wait a
// load delay. Nothing is written from them, over a file or as a copy; edits made to them go at that
// load, said in a line. Main thread.

// The keypad configuration becomes such a stand-in; nothing in it counts as edited yet.
void awaitFirstLoad(KeyPadConfiguration& configuration);

// Logs and returns the "[WARNING] " line of a write refused because the configuration (`what`, e.g.
// "keypad configuration") was not read yet.
std::string refuseWriteOfUnreadConfiguration(const std::string& what, const std::string& target);

// "[WARNING] The unsaved changes of the WHAT FILE were dropped: REASON"; FILE may be "".
void logDroppedEdits(const std::string& what, const std::string& file, const std::string& reason);
// The same for edits made before the configuration was read.
void logEditsDroppedBeforeRead(const std::string& what, const std::string& file);
