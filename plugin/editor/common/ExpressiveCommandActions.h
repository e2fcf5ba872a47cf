#pragma once
#include "plugin/model/ExpressiveCommand.h"

#include <list>
#include <string>
#include <vector>

// The expressive-commands panel's actions on one list of commands, without drawing. The list is
// the one a configuration uses: keys find its commands by Name at once. The Stream Deck document
// keeps its commands in a list, whose elements never move; every list operation has that form too.
// Main thread only.

// Appends "Expressive Command <size before>", not selected.
void addExpressiveCommand(std::vector<ExpressiveCommand>& commands);
void addExpressiveCommand(std::list<ExpressiveCommand>& commands);
// Moves command source to position target (those between shift towards source). Nothing unless
// both lie in the list.
bool moveExpressiveCommand(std::vector<ExpressiveCommand>& commands, int source, int target);
bool moveExpressiveCommand(std::list<ExpressiveCommand>& commands, int source, int target);
// Removes a command; a "Test" release still due runs first.
void deleteExpressiveCommand(std::vector<ExpressiveCommand>& commands, int index);
void deleteExpressiveCommand(std::list<ExpressiveCommand>& commands, int index);
// Selects exactly that command.
void selectExpressiveCommand(std::vector<ExpressiveCommand>& commands, int index);
void selectExpressiveCommand(std::list<ExpressiveCommand>& commands, int index);
// The selected command, or null.
ExpressiveCommand* selectedExpressiveCommand(std::vector<ExpressiveCommand>& commands);
ExpressiveCommand* selectedExpressiveCommand(std::list<ExpressiveCommand>& commands);
// For each row: an earlier row has exactly the same Name.
std::vector<bool> duplicateNameRows(const std::vector<ExpressiveCommand>& commands);
std::vector<bool> duplicateNameRows(const std::list<ExpressiveCommand>& commands);

// The clipboard becomes a copy of the command (without its editor state).
void copyExpressiveCommand(const ExpressiveCommand& command, ExpressiveCommand& clipboard);
// Paste is offered once the clipboard holds a Name, a Result Dataref name, an Expression or a
// variable.
bool canPasteExpressiveCommand(const ExpressiveCommand& clipboard);
// The clipboard over the command, every field; a release still due runs first.
void pasteExpressiveCommand(const ExpressiveCommand& clipboard, ExpressiveCommand& command);

// "Test": evaluates for a press; with Dual Trigger the release is due on a later frame.
std::string testExpressiveCommand(ExpressiveCommand& command, int frame);
// Runs every release that is due in the list: on a frame after its press, whatever the
// selection, tab or Dual Trigger says now. Every release when force is set (the window goes).
void releaseTestedExpressiveCommandsIn(std::vector<ExpressiveCommand>& commands, int frame, bool force);
void releaseTestedExpressiveCommandsIn(std::list<ExpressiveCommand>& commands, int frame, bool force);

// The expression area grows by 20, or shrinks by 20 down to 100.
int smallerExpressionHeight(int height);
int largerExpressionHeight(int height);
