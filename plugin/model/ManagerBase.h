#pragma once
#include <vector>

class ExpressiveCommand;

// What the keypad, Stream Deck and X-Touch Mini managers have in common.
class ManagerBase {
  public:
    virtual ~ManagerBase() = default;
    // The manager's own expressive commands, none by default.
    virtual std::vector<ExpressiveCommand*> getExpressiveCommands() { return {}; }
};
