#pragma once
#include "plugin/streamdeck/SDConfiguration.h"

#include <string>

// A Stream Deck document for the round-trip tests and the benchmark, every member of the file in
// use: 512 named and prefixed keys with commands, labels and background images, 64 dials of one
// to three encoders with layouts, dataref turns and touch keys, expressive commands and camera
// lines. The images are the image-store entry of the key given ("" for none); the commands and
// datarefs are those of the configuration tests' fixture.
void fillFullStreamDeckConfiguration(SDConfiguration& document, const std::string& imageKey);
