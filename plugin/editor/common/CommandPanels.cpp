#include "plugin/editor/common/KeyPadUtilities.h"

#include "plugin/model/ConditionalSpeechSet.h"
#include "plugin/model/ExpressiveDataref.h"

void KeyPadUtilities::drawCommandList(std::vector<KeyCommand>& commands) {
    (void)commands;
}

void KeyPadUtilities::drawSpeechSet(ConditionalSpeechSet& speech, ExpressiveDataref& logicDataref) {
    (void)speech;
    (void)logicDataref;
}
