#pragma once
#include "platform/piehid/PieHid.h"

namespace piehid {

// Real keypads through hidapi's hidraw library (or the file TOVENAL_HIDAPI_LIBRARY names), loaded
// when first needed: without it enumerate finds no keypads; a node that does not open (no
// permission) gives the system's cause. One reader thread per
// device with a callback passes each input report, with a 0 report id byte in front when the
// device numbers no reports; a read error (the device unplugged) reaches the callback once as
// kReadFailed, and the thread ends.
const Backend& hidapiBackend();

} // namespace piehid
