#include "plugin/model/KeyPadKey.h"

void KeyPadKey::reset() {
    Name.clear();
    defined = false;
    useConditionalCommands = false;
    defaultCommandSet.reset();
    trueCommandSet.reset();
}

void KeyPadKey::releaseActiveCommands() {
    defaultCommandSet.releaseActiveCommands();
    trueCommandSet.releaseActiveCommands();
}
