#pragma once
#include "plugin/config/CrossReferenceRows.h"

#include <string>

// "CrossRef.tsv" in the plugin folder: a header and one tab-separated line per row, for a
// spreadsheet. Tabs and line breaks inside names and contexts become blanks, so every line keeps
// its eight columns. With layers (X-Touch Mini) the Shifted column reads "Layer A"/"Layer B", else
// "Yes"/"No"; rows without a unit read "N/A" there.

extern const char* const kCrossReferenceFileName;

// Writes the file whole and shows the box "Info" with its path, or "Error" when it could not be
// written (the old file then stays). Returns whether it was written.
bool writeCrossReferenceFile(const CrossReferenceRows& rows, bool layers);
