#pragma once

// Where a title or image goes: the device and the Stream Deck window, or one of them.
enum ESDSDKTarget {
    kESDSDKTarget_HardwareAndSoftware = 0,
    kESDSDKTarget_HardwareOnly = 1,
    kESDSDKTarget_SoftwareOnly = 2,
};
