#pragma once
#include <string>
#include <vector>

class ExpressiveCommand;

// Every expressive command the plugin knows: the Stream Deck configuration's first, then the
// current keypad configuration's, each in list order.
void collectExpressiveCommands(std::vector<ExpressiveCommand*>& commands);
// Those of the Stream Deck configuration and of every open keypad configuration, current or not.
void collectOpenExpressiveCommands(std::vector<ExpressiveCommand*>& commands);
// The first one whose Name equals the name exactly (same bytes), or null.
ExpressiveCommand* findExpressiveCommand(const std::string& name);
