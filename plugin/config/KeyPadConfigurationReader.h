#pragma once
#include "plugin/model/ImageReference.h"
#include "plugin/model/KeyPadConfiguration.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

// Reading a keypad configuration file: the document {"Tovenal Configuration": {...}} into a
// KeyPadConfiguration, in one of three modes.
enum class KeypadReadMode {
    Normal,  // the configuration's own file, after a reset; its include files follow
    Append,  // another file added to the configuration; its comments are not taken
    Include, // an include file: same-name formulas (unless Locked) and expressive commands are
             // replaced; comments, include settings and layouts are not taken
};

// The steps of a load that belong to the image store and the include files; those parts install
// them. A step left empty is skipped.
struct KeypadLoadSteps {
    std::function<void(const ImageReference& image)> registerImage;        // each entry of "Images"
    std::function<std::string(KeyPadConfiguration&)> matchImageReferences; // error lines
    std::function<void()> matchCachedImagesToFiles;                        // after files before version 3
    std::function<void(KeyPadConfiguration&)> loadIncludes;                // after a normal read
};
void setKeypadLoadSteps(KeypadLoadSteps steps);

// The title of the log window that shows a load's problems.
extern const char* const kConfigurationErrorsTitle;

// Fills the configuration from a parsed document and returns its problems, one line each
// ("" when none). Errors of the JSON library (a member of the wrong kind where a reader looks
// into it) pass to the caller; what was read before stays.
std::string readKeyPadConfiguration(KeyPadConfiguration& configuration, const nlohmann::json& document,
                                    KeypadReadMode mode, const std::string& path);
// The same read from a document nothing needs afterwards: its parts are freed as they are read.
std::string readKeyPadConfiguration(KeyPadConfiguration& configuration, nlohmann::json&& document,
                                    KeypadReadMode mode, const std::string& path);

// Reads the configuration's own file (empty append path) or appends a file (included while the
// configuration's include mode is on). Problems are logged and shown in the log window; false
// when the file is missing or malformed or any problem was found. What was read stays. Its own
// file is read into a reset configuration: alreadyReset when the caller reset it just before.
bool loadKeyPadConfiguration(KeyPadConfiguration& configuration,
                             const std::string& appendPath = std::string(), bool alreadyReset = false);
