/*
 * Turns cross-reference rows into tab-separated text, one header line and one line per row, and
 * writes it whole to a fixed file name in the plugin folder. Each row passes through cell
 * formatters. These map type codes to fixed names, turn tabs and line breaks into spaces, print
 * negative unit or index values as "N/A", and choose Yes/No or Layer A/B wording for the shifted
 * column. The outcome is shown in a message box either way.
 */
#include "plugin/config/CrossReferenceFile.h"

#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"

#include <algorithm>
#include <iterator>

const char* const kCrossReferenceFileName = "CrossRef.tsv";

namespace {

const char* const kHeader = "Type\tReference\tContext\tLocation Type\tLocation Name\tLocation unit\tLocation "
                            "index\tLocation Shifted\n";

const char* typeText(int type) {
    static const char* const kNames[] = {"Command", "System Command", "Expressive Command", "Dataref",
                                         "Expressive Dataref"};
    // Codes outside 0..4 print "Unknown" instead of indexing past the five names.
    return type >= 0 && type < 5 ? kNames[type] : "Unknown";
}

const char* locationTypeText(int type) {
    static const char* const kNames[] = {"X-Key Key",          "Key",    "Button", "Slider", "Encoder",
                                         "Expressive Command", "Formula"};
    // Codes outside 0..6 print "Unknown" instead of indexing past the seven names.
    return type >= 0 && type < 7 ? kNames[type] : "Unknown";
}

// Names come from files: a tab or line break would shift the spreadsheet's columns.
std::string cellText(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return text;
}

// A negative value means the row has no such place, so -1 gives "N/A" and 3 gives "3".
std::string numberOrNotApplicable(int value) {
    return value < 0 ? "N/A" : std::to_string(value);
}

std::string shiftedText(const CrossReferenceRow& row, bool layers) {
    // The unit check comes first, so a row without a unit reads "N/A" even when shifted is set.
    if (row.locationUnit < 0)
        return "N/A";
    if (layers)
        return row.shifted ? "Layer B" : "Layer A";
    return row.shifted ? "Yes" : "No";
}

void appendLine(std::string& text, const CrossReferenceRow& row, bool layers) {
    std::string reference = cellText(row.reference);
    // An array element shows its index after the name, so "sim/x" with index 2 becomes "sim/x[2]".
    // The suffix is added after cellText, so only the name itself is cleaned.
    if (row.arrayIndex >= 0)
        reference += "[" + std::to_string(row.arrayIndex) + "]";
    const std::string cells[] = {typeText(row.type),
                                 reference,
                                 cellText(row.context),
                                 locationTypeText(row.locationType),
                                 cellText(row.locationName),
                                 numberOrNotApplicable(row.locationUnit),
                                 numberOrNotApplicable(row.locationIndex),
                                 shiftedText(row, layers)};
    // Tabs go only between the eight cells, so no line ends in a tab.
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        if (i > 0)
            text += '\t';
        text += cells[i];
    }
    text += '\n';
}

std::string crossReferenceText(const CrossReferenceRows& rows, bool layers) {
    std::string text = kHeader;
    for (const CrossReferenceRow& row : rows)
        appendLine(text, row, layers);
    return text;
}

} // namespace

bool writeCrossReferenceFile(const CrossReferenceRows& rows, bool layers) {
    char folder[kPathBufferSize];
    const bool found = getPluginDirectory(folder);
    const std::string path = std::string(folder) + kCrossReferenceFileName;
    std::string cause;
    // When the plugin folder is not found, the write and the text building are skipped by
    // short-circuit, and the error reports an empty cause.
    if (!found || !writeTextFileWhole(path, crossReferenceText(rows, layers), &cause)) {
        logMessage("[ERROR] Unable to create %s%s", path.c_str(), causeNote(cause).c_str());
        showMessageBox("Error", "Unable to create %s%s", path.c_str(), causeNote(cause).c_str());
        return false;
    }
    showMessageBox("Info",
                   "Cross Reference Saved to: %s\n\nDrag and Drop the file into Mircosoft Excel or import it "
                   "into Google Sheets",
                   path.c_str());
    return true;
}
