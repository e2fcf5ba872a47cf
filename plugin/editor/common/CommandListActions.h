#pragma once
#include "plugin/model/CommandSet.h"

#include <cstddef>
#include <string>
#include <vector>

// The command list's edits, without drawing. A press held meanwhile keeps what it began: its
// record holds it, not the command edited. Main thread only.

constexpr std::size_t kMaxCommandNameLength = 298;
constexpr std::size_t kMaxSpeechTextLength = 299;

// "Add Command": an empty Continuous command at the end.
void addEditorCommand(std::vector<KeyCommand>& commands);
// The command at the index erased, later ones move up; nothing for an index outside the list.
void deleteEditorCommand(std::vector<KeyCommand>& commands, std::size_t index);
// A new Name; the handle is looked up again unless the mode is System or Expressive.
void renameEditorCommand(KeyCommand& command, const std::string& name);
// A new Mode; System and Expressive have no handle, the others look theirs up by Name. Values
// outside the five modes change nothing.
void setEditorCommandMode(KeyCommand& command, int mode);
// The error shown after a command's row: "Command not found", "Expressive Command not found", or
// empty when there is nothing to say.
std::string commandCheckText(const KeyCommand& command);

// A typed text within a limit: loaded text longer than the limit stays whole, typing never makes
// a text longer than the limit (or than it was), and a cut never splits a UTF-8 character.
std::string limitTypedText(const std::string& typed, std::size_t previousSize, std::size_t limit);
