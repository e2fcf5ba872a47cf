#pragma once
#include "plugin/model/CommandSet.h"

#include <string>

// One key of a keypad unit.
class KeyPadKey {
  public:
    void reset();
    // Ends begun Continuous commands of both command sets.
    void releaseActiveCommands();

    std::string Name;
    bool defined = false;
    bool useConditionalCommands = false;
    CommandSet defaultCommandSet;
    CommandSet trueCommandSet;
};
