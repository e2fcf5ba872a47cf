#pragma once
#include "plugin/model/ConditionsBase.h"
#include "plugin/model/LogicTest.h"

#include <string>

class NewDataRef;

struct SpeechItem {
    LogicTest test;
    std::string Speech; // the text to speak
};

// Texts to speak, each chosen by its test: the first item whose test passes speaks.
class ConditionalSpeechSet : public ConditionalSet<SpeechItem> {
  public:
    std::string getAddLabel() const override { return "Add Speech"; }
    // A new item: Always True in an empty set, else Equal with an empty Compare Value; empty
    // text. The selection does not move.
    void addPendingItem() override;

    // The text of the first item whose test passes against the dataref; empty when none does.
    std::string getActiveSpeech(NewDataRef* dataref);
    void clear() { clearItems(); }
};
