#pragma once
#include "platform/piehid/PieHid.h"

namespace piehid {

// Real keypads through hidapi's hidraw library, loaded when first needed: without the library
// (or without permission to the devices) enumerate finds no keypads. One reader thread per
// device with a callback passes each input report, with a 0 report id byte in front when the
// device numbers no reports; a read error (the device unplugged) reaches the callback once as
// kReadFailed, and the thread ends.
const Backend& hidapiBackend();

} // namespace piehid
