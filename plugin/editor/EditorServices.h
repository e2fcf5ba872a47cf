#pragma once
#include <functional>
#include <vector>

class ExpressiveCommand;

// What the editors ask of the plugin's top, installed at plugin start; unanswered, the lists are
// empty.
struct EditorServices {
    // Every expressive command: the Stream Deck configuration's first, then the keypad's.
    std::function<void(std::vector<ExpressiveCommand*>&)> collectExpressiveCommands;
};

void setEditorServices(EditorServices services);
std::vector<ExpressiveCommand*> editorExpressiveCommands();
