#pragma once
#include "plugin/model/ImageReference.h"
#include "plugin/model/KeyPadConfiguration.h"

#include <map>
#include <string>

// Configurations built in memory for the round-trip tests and the benchmark. The datarefs and
// commands they name are those of the sample X-Plane folder and of the configuration tests'
// fixture ("test/int", "test/float", "test/floats", "test/command", the formula-result datarefs).

// Every member of every record: all logic-test types, increment modes, command modes and
// segment types, slave datarefs, expressions, speech sets, images (one image and two alternating),
// an overlay unit, a unit without a name, more than ten formulas' variables, segments and layouts.
// The images the keys use are added to the image cache given.
void fillFullConfiguration(KeyPadConfiguration& configuration,
                           std::map<std::string, ImageReference>& imageCache);

// 8 units x 2 shift layers x 256 keys, every key with LED tests, a logic dataref, two colour
// items, a label and a command: a file of several megabytes.
void fillLargeConfiguration(KeyPadConfiguration& configuration);

// The image cache entry of an image as the store keeps it: its key is the name, "_" and the MD5
// of its Base64 text.
ImageReference cachedImage(const std::string& name, const std::string& base64, const std::string& path);
