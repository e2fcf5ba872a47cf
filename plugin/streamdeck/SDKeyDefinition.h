#pragma once
#include "plugin/model/ExpressiveDataref.h"
#include "plugin/model/KeyPadColorSet.h"
#include "plugin/model/KeyPadConditionalCommandSet.h"
#include "plugin/model/KeyPadKeyConditionalLines.h"
#include "plugin/model/NumericDataref.h"
#include "plugin/model/PendingPress.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// What a Stream Deck key bound to it by name does and shows; also the touch strip of an encoder.
struct SDKeyDefinition {
    explicit SDKeyDefinition(int index = 0) { reset(index); }

    // Everything emptied, displayName "Key <index>"; the fingerprint stays.
    void reset(int index);
    // A name, a dataref name, an item in a set, or comments: the definition is stored.
    bool hasContent() const;
    // fingerprint := MD5 of the compact JSON text.
    void updateFingerprint();

    // Resets the key, then reads it. Catches every error and reports it.
    std::string fromJson(const nlohmann::json& value);
    nlohmann::json toJson();

    // "Key Down": a numeric entry, or the chosen command item handed to the press machine in
    // the record of the place pressed.
    void press(PendingPress& record);
    // The active label item's lines joined by "\n"; empty without lines.
    std::string buildTitle();
    // Appends every connected key context bound to this name, in device and context order.
    void findContexts(std::vector<std::string>& contexts) const;

    std::string name;
    std::string prefix;
    std::string displayName;
    std::string comments;
    std::string tag;
    std::string fingerprint;
    ExpressiveDataref logicDataref;
    NumericDataref numericDataref;
    KeyPadConditionalCommandSet conditionalCommands;
    KeyPadKeyConditionalLines conditionalLines;
    KeyPadColorSet backgrounds{true, "000000"};
    int imageState = 5;
};
