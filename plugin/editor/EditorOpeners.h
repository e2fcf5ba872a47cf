#pragma once

// The menu's ways into the editors. The Stream Deck editor is not built yet: until it is, it
// says so with a "[WARNING] " line.
void showConfigurationEditor();
void showStreamDeckEditor();
void showXTouchEditor();
// Some editor window is shown: logic tests then write the descriptions the editors show.
bool isAnyEditorShown();
// The toggle command: hides a shown X-Touch Mini editor, else shows it (created when needed).
void toggleXTouchEditor();
// Before the X-Touch Mini devices are made again: the editor saves as closing does and goes.
void closeXTouchEditorForRestart();
bool isXTouchEditorOpen();
