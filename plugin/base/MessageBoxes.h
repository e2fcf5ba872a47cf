#pragma once
#include "plugin/base/MessageBoxQueue.h"

#include <functional>

// Message boxes may be asked for from any thread; a flight loop on the main thread opens them,
// every queued box in the same pass. Titles and texts are shown verbatim.

void queueMessageBox(const std::string& title, const std::string& text);
// With a callback the box offers "Cancel" and "Ok"; "Ok" calls it.
void queueMessageBoxWithCallback(const std::string& title, const std::string& text,
                                 MessageBoxCallback callback);
void showMessageBox(const char* title, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Main thread: makes sure the flight loop that opens queued boxes runs (boxes queued from other
// threads wait for this).
void ensureMessageBoxFlightLoop();
// Plugin disable and stop: the flight loop ends and pending boxes are dropped unshown; the text of
// each that only tells something (no "Ok" callback) is logged in one line, "[ERROR] " for a box
// whose title begins with "Error", else "[WARNING] ".
void destroyMessageBoxQueue();
bool hasMessageBoxFlightLoop();
bool hasPendingMessageBoxes();

float messageBoxFlightLoop(float sinceLastCall, float sinceLastLoop, int counter, void* refcon);
void openMessageBox(const MessageBoxRequest& request);

// Who shows an opened box: the plugin installs the message-box window at start; until then, or
// when a test installs none, the box is dropped.
using MessageBoxOpener = std::function<void(const MessageBoxRequest& request)>;
void setMessageBoxOpener(MessageBoxOpener opener);
