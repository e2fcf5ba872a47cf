/*
 * Passes each change-of-state act on to the keypad keys, then the X-Touch manager when one is
 * returned and the Stream Deck manager when it exists, so no device keeps input across a reload,
 * disable or load delay.
 */
#include "plugin/core/HeldInput.h"

#include "plugin/core/KeyDispatch.h"
#include "plugin/devices/KeyEventRing.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "plugin/streamdeck/StreamDeckManager.h"

void letGoOfHeldInput() {
    letGoOfHeldKeys();
    if (XTouchManager* xtouch = getXTouchManager()) {
        xtouch->letGoOfHeldInput();
    }
    if (StreamDeckManager::exists()) {
        StreamDeckManager::getInstance()->letGoOfHeldInput();
    }
}

void dropQueuedDeviceInput() {
    dropKeyEvents();
    if (XTouchManager* xtouch = getXTouchManager()) {
        xtouch->dropQueuedInput();
    }
    if (StreamDeckManager::exists()) {
        StreamDeckManager::getInstance()->dropQueuedInput();
    }
}

void dropInputSentWhileDisabled() {
    if (StreamDeckManager::exists()) {
        // Read before the drop, so what the link had not yet read is queued and dropped with the
        // rest.
        StreamDeckManager::getInstance()->readWhatHasArrived();
    }
    dropQueuedDeviceInput();
}
