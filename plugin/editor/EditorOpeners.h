#pragma once

// The menu's ways into the editors. The Stream Deck and X-Touch Mini editors are not
// built yet: until they are, each says so with a "[WARNING] " line.
void showConfigurationEditor();
void showStreamDeckEditor();
void showXTouchEditor();
// Some editor window is shown: logic tests then write the descriptions the editors show.
bool isAnyEditorShown();
