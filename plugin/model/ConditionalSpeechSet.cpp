/*
 * Appends a speech item when an add is pending and picks the speech of the first item whose test
 * passes.
 */
#include "plugin/model/ConditionalSpeechSet.h"

void ConditionalSpeechSet::addPendingItem() {
    if (addPending) {
        SpeechItem item;
        setNewItemTest(item.test, items.empty(), "");
        items.push_back(std::move(item));
    }
    addPending = false;
}

std::string ConditionalSpeechSet::getActiveSpeech(NewDataRef* dataref) {
    for (SpeechItem& item : items) {
        if (item.test.evaluate(dataref)) {
            return item.Speech;
        }
    }
    return std::string();
}
