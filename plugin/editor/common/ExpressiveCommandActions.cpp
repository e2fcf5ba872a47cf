#include "plugin/editor/common/ExpressiveCommandActions.h"

#include "plugin/editor/common/ListDragDrop.h"

#include <algorithm>
#include <set>

namespace {

constexpr int kSmallestExpressionHeight = 100;
constexpr int kExpressionHeightStep = 20;

bool isCommandIndex(const std::vector<ExpressiveCommand>& commands, int index) {
    return index >= 0 && index < static_cast<int>(commands.size());
}

void releaseTest(ExpressiveCommand& command) {
    if (command.tryPressed) {
        command.tryPressed = false;
        command.evaluate(false);
    }
}

} // namespace

void addExpressiveCommand(std::vector<ExpressiveCommand>& commands) {
    ExpressiveCommand added;
    added.Name = "Expressive Command " + std::to_string(commands.size());
    commands.push_back(std::move(added));
}

bool moveExpressiveCommand(std::vector<ExpressiveCommand>& commands, int source, int target) {
    return moveListItem(commands, source, target);
}

void deleteExpressiveCommand(std::vector<ExpressiveCommand>& commands, int index) {
    if (!isCommandIndex(commands, index)) {
        return;
    }
    releaseTest(commands[static_cast<size_t>(index)]);
    commands.erase(commands.begin() + index);
}

void selectExpressiveCommand(std::vector<ExpressiveCommand>& commands, int index) {
    if (!isCommandIndex(commands, index)) {
        return;
    }
    for (ExpressiveCommand& command : commands) {
        command.selectedInEditor = false;
    }
    commands[static_cast<size_t>(index)].selectedInEditor = true;
}

ExpressiveCommand* selectedExpressiveCommand(std::vector<ExpressiveCommand>& commands) {
    for (ExpressiveCommand& command : commands) {
        if (command.selectedInEditor) {
            return &command;
        }
    }
    return nullptr;
}

std::vector<bool> duplicateNameRows(const std::vector<ExpressiveCommand>& commands) {
    std::vector<bool> duplicates;
    std::set<std::string> seen;
    for (const ExpressiveCommand& command : commands) {
        duplicates.push_back(!seen.insert(command.Name).second);
    }
    return duplicates;
}

void copyExpressiveCommand(const ExpressiveCommand& command, ExpressiveCommand& clipboard) {
    clipboard = command;
    clipboard.selectedInEditor = false;
    clipboard.tryPressed = false;
}

bool canPasteExpressiveCommand(const ExpressiveCommand& clipboard) {
    return !clipboard.Name.empty() || !clipboard.resultDataref.getName().empty() ||
           !clipboard.getExpression().empty() || !clipboard.variables.empty();
}

void pasteExpressiveCommand(const ExpressiveCommand& clipboard, ExpressiveCommand& command) {
    if (&clipboard == &command || !canPasteExpressiveCommand(clipboard)) {
        return;
    }
    releaseTest(command);
    const bool selected = command.selectedInEditor;
    command = clipboard;
    command.selectedInEditor = selected;
    command.tryPressed = false;
}

std::string testExpressiveCommand(ExpressiveCommand& command, int frame) {
    releaseTest(command); // a second click before the release frame ends the first press
    const std::string status = command.evaluate(true);
    if (command.DualTrigger) {
        command.tryPressed = true;
        command.tryFrame = frame;
    }
    return status;
}

void releaseTestedExpressiveCommandsIn(std::vector<ExpressiveCommand>& commands, int frame, bool force) {
    for (ExpressiveCommand& command : commands) {
        if (command.tryPressed && (force || frame != command.tryFrame)) {
            releaseTest(command);
        }
    }
}

int smallerExpressionHeight(int height) {
    return std::max(kSmallestExpressionHeight, height - kExpressionHeightStep);
}

int largerExpressionHeight(int height) {
    return height + kExpressionHeightStep;
}
