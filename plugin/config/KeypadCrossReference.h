#pragma once
#include "plugin/config/CrossReferenceRows.h"

class KeyPadConfiguration;

// The cross-reference report of a keypad configuration. It works on the configuration alone, so
// the editor's "Generate Cross Reference" only calls it.

// Keys with content (units in order, layer 0 then 1, keys 0 to 255), then the expressive
// commands' variables, then each formula's result dataref and variables.
CrossReferenceRows collectKeypadCrossReference(const KeyPadConfiguration& configuration);

// Writes "CrossRef.tsv" for the current configuration, without layers; a configuration without
// references writes nothing and shows no box.
void generateKeypadCrossReference();
