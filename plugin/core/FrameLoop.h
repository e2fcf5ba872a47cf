#pragma once
#include <cstdint>

// The plugin's per-frame flight loop and the configuration-reload state machine.

enum ReloadState { kReloadIdle = 0, kReloadRequested = 1, kReloadWaiting = 2 };

float mainFlightLoop(float sinceLastCall, float sinceLastLoop, int counter, void* refcon);

// Plugin start: the next frame is the first frame again, and the reload machine is idle.
void resetFrameLoop();
// An aircraft load or a VR change: state 1, which closes the virtual keypads and (re)starts the
// load delay.
void startReloadStateMachine();
int getReloadState();
// True once the first frame prepared the configuration files.
bool hasRunFirstFrame();
// At the first frame and at an enable: every configuration the plugin holds stands in for the
// aircraft's files until the load after the delay reads them (see UnreadMark.h).
void awaitFirstLoadOfEveryConfiguration();

// Reloads every configuration source at once; the editors' file dialogs close.
void reloadAllConfigurations();
// Rebuilds the image cache from the image files (the menu's "Reload Images From Image Files").
void reloadImageCache();
// The next frame keeps the unsaved edits (AutoSave copies, or the "were dropped" lines) and runs
// reloadAllConfigurations. One asked for in the frame gap a load delay was asked in goes with it.
void requestConfigurationReload();
// The "Reload_Configuration" command and the menu's reload: requested as above, never run at once
// (a key's commands may be running and the reload would free their key, a window drawing points
// into what a reload replaces); every request before the reload runs makes that one reload. Inside
// the frame loop the frame's own reload step runs it, otherwise the start of the next frame.
void reloadConfigurationsWhenSafe();
// The disable drops a reload still asked for.
void dropRequestedReload();

bool getLedBlinkState();
// Period of the LED blink phase for a BLINK_FREQUENCY setting.
int64_t blinkPeriodMs(int blinkFrequency);

// Tells the dataref-browser plugin, when it is loaded, about one of our names.
void announceToDatarefBrowser(const char* name);
