#pragma once
#include "plugin/model/PendingPress.h"

// The press record inside a key or encoder definition. It belongs to its definition alone: a
// copy of the definition (editor paste, append, vector growth) starts without a press, and a
// record overwritten or destroyed while listed gets its due release and leaves the list first.
struct SDPressRecord {
    SDPressRecord() = default;
    SDPressRecord(const SDPressRecord&) {}
    SDPressRecord& operator=(const SDPressRecord&) {
        press = PendingPress();
        return *this;
    }

    // Ends what the press began and takes it off the active-press list.
    void release() { removePendingPress(&press); }

    PendingPress press;
};
