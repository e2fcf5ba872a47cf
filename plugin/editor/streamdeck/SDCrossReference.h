#pragma once
#include "plugin/config/CrossReferenceRows.h"

class SDConfiguration;
struct SDKeyDefinition;

// The Stream Deck document's part of the cross-reference report. Its rows have no unit; their
// index is the key (0-511) or multi-encoder (0-63) index.

// Every key, whether used or not, then every encoder of every multi-encoder, then the expressive
// commands' variables.
CrossReferenceRows collectStreamDeckCrossReference(const SDConfiguration& configuration);

// The rows of one key definition (a key, or an encoder's touch-strip part), each a copy of the
// template: commands, logic and numeric datarefs, label lines, then backgrounds.
void addStreamDeckKeyCrossReferences(const SDKeyDefinition& key, CrossReferenceRows& rows,
                                     const CrossReferenceRow& templateRow);
