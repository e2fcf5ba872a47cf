#include "plugin/editor/common/KeyPadUtilities.h"

void KeyPadUtilities::drawDatarefEditor(NewDataRef& dataref, bool numeric, bool slave, bool variable,
                                        bool byteArray, bool limitedModes) {
    (void)dataref;
    (void)numeric;
    (void)slave;
    (void)variable;
    (void)byteArray;
    (void)limitedModes;
}
