#pragma once
#include <functional>
#include <vector>

class ExpressiveCommand;

// What the editors ask of the plugin's top, installed at plugin start; unanswered, the lists are
// empty.
struct EditorServices {
    // Every expressive command: the Stream Deck configuration's first, then the keypad's.
    std::function<void(std::vector<ExpressiveCommand*>&)> collectExpressiveCommands;
    // Every device lets go of what it holds, as a reload does: each held press ends now, and its
    // release later runs nothing.
    std::function<void()> letGoOfHeldInput;
};

void setEditorServices(EditorServices services);
const EditorServices& editorServices();
std::vector<ExpressiveCommand*> editorExpressiveCommands();
// Runs the answer; false when it is not installed.
bool runEditorService(const std::function<void()>& answer);
