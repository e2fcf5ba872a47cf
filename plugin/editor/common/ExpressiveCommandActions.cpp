#include "plugin/editor/common/ExpressiveCommandActions.h"

#include "plugin/editor/common/ListDragDrop.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace {

constexpr int kSmallestExpressionHeight = 100;
constexpr int kExpressionHeightStep = 20;

template <class Commands> bool isCommandIndex(const Commands& commands, int index) {
    return index >= 0 && index < static_cast<int>(commands.size());
}

template <class Commands> auto commandAt(Commands& commands, int index) {
    return std::next(commands.begin(), index);
}

void releaseTest(ExpressiveCommand& command) {
    if (command.tryPressed) {
        command.tryPressed = false;
        command.evaluate(false);
    }
}

template <class Commands> void addCommandTo(Commands& commands) {
    ExpressiveCommand added;
    added.Name = "Expressive Command " + std::to_string(commands.size());
    commands.push_back(std::move(added));
}

// A list moves its element itself, so whoever points at a command keeps pointing at it.
bool moveCommandIn(std::list<ExpressiveCommand>& commands, int source, int target) {
    if (!isCommandIndex(commands, source) || !isCommandIndex(commands, target)) {
        return false;
    }
    const auto moved = commandAt(commands, source);
    const auto before = target > source ? commandAt(commands, target + 1) : commandAt(commands, target);
    commands.splice(before, commands, moved);
    return true;
}

bool moveCommandIn(std::vector<ExpressiveCommand>& commands, int source, int target) {
    return moveListItem(commands, source, target);
}

template <class Commands> void deleteCommandFrom(Commands& commands, int index) {
    if (!isCommandIndex(commands, index)) {
        return;
    }
    const auto command = commandAt(commands, index);
    releaseTest(*command);
    commands.erase(command);
}

template <class Commands> void selectCommandIn(Commands& commands, int index) {
    if (!isCommandIndex(commands, index)) {
        return;
    }
    for (ExpressiveCommand& command : commands) {
        command.selectedInEditor = false;
    }
    commandAt(commands, index)->selectedInEditor = true;
}

template <class Commands> ExpressiveCommand* selectedCommandIn(Commands& commands) {
    for (ExpressiveCommand& command : commands) {
        if (command.selectedInEditor) {
            return &command;
        }
    }
    return nullptr;
}

template <class Commands> std::vector<bool> duplicateRowsOf(const Commands& commands) {
    std::vector<bool> duplicates;
    std::set<std::string> seen;
    for (const ExpressiveCommand& command : commands) {
        duplicates.push_back(!seen.insert(command.Name).second);
    }
    return duplicates;
}

template <class Commands> void releaseTestedIn(Commands& commands, int frame, bool force) {
    for (ExpressiveCommand& command : commands) {
        if (command.tryPressed && (force || frame != command.tryFrame)) {
            releaseTest(command);
        }
    }
}

} // namespace

void addExpressiveCommand(std::vector<ExpressiveCommand>& commands) {
    addCommandTo(commands);
}

void addExpressiveCommand(std::list<ExpressiveCommand>& commands) {
    addCommandTo(commands);
}

bool moveExpressiveCommand(std::vector<ExpressiveCommand>& commands, int source, int target) {
    return moveCommandIn(commands, source, target);
}

bool moveExpressiveCommand(std::list<ExpressiveCommand>& commands, int source, int target) {
    return moveCommandIn(commands, source, target);
}

void deleteExpressiveCommand(std::vector<ExpressiveCommand>& commands, int index) {
    deleteCommandFrom(commands, index);
}

void deleteExpressiveCommand(std::list<ExpressiveCommand>& commands, int index) {
    deleteCommandFrom(commands, index);
}

void selectExpressiveCommand(std::vector<ExpressiveCommand>& commands, int index) {
    selectCommandIn(commands, index);
}

void selectExpressiveCommand(std::list<ExpressiveCommand>& commands, int index) {
    selectCommandIn(commands, index);
}

ExpressiveCommand* selectedExpressiveCommand(std::vector<ExpressiveCommand>& commands) {
    return selectedCommandIn(commands);
}

ExpressiveCommand* selectedExpressiveCommand(std::list<ExpressiveCommand>& commands) {
    return selectedCommandIn(commands);
}

std::vector<bool> duplicateNameRows(const std::vector<ExpressiveCommand>& commands) {
    return duplicateRowsOf(commands);
}

std::vector<bool> duplicateNameRows(const std::list<ExpressiveCommand>& commands) {
    return duplicateRowsOf(commands);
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
    releaseTestedIn(commands, frame, force);
}

void releaseTestedExpressiveCommandsIn(std::list<ExpressiveCommand>& commands, int frame, bool force) {
    releaseTestedIn(commands, frame, force);
}

int smallerExpressionHeight(int height) {
    return std::max(kSmallestExpressionHeight, height - kExpressionHeightStep);
}

int largerExpressionHeight(int height) {
    return height + kExpressionHeightStep;
}
