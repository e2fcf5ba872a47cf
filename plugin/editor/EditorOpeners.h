#pragma once

// The menu's ways into the editors.
void showConfigurationEditor();
void showStreamDeckEditor();
void showXTouchEditor();
// The toggle command: hides a shown Stream Deck editor (which closes it), else shows it.
void toggleStreamDeckEditor();
bool isStreamDeckEditorShown();
// Some editor window is shown: logic tests then write the descriptions the editors show.
// The keypad editor answers while it exists, else the Stream Deck editor.
bool isAnyEditorShown();
// An X-Touch Mini editor exists, else isAnyEditorShown.
bool isEditorOpen();
// The toggle command: hides a shown X-Touch Mini editor, else shows it (created when needed).
void toggleXTouchEditor();
// Before the X-Touch Mini devices are made again: the editor saves as closing does and goes.
void closeXTouchEditorForRestart();
bool isXTouchEditorOpen();
// Before the configurations are read again: no editor's file dialog acts on what is read then.
void closeEditorFileDialogs();
