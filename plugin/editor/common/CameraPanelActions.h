#pragma once
#include <string>

class VistrelConfiguration;

// The camera-plugin panel's rules and actions on a stored camera configuration, without drawing.

// A field of a parsed row; a row or column that is not there reads as empty (rows are as short
// or long as the file made them).
const std::string& cameraField(const VistrelConfiguration& configuration, std::size_t row,
                               std::size_t column);
// The Info and File tabs are drawn only for a header and at least one camera row whose first
// camera row has the camera plugin's 48 fields.
bool showsCameraTabs(const VistrelConfiguration& configuration);

enum class CameraPrefixCheck {
    kEmpty,         // nothing to add
    kUsable,        // the buttons are offered
    kTooLong,       // a category name would exceed the camera plugin's limit
    kBreaksColumns, // a ',' or line break would shift every column of the exported file
};
CameraPrefixCheck checkCategoryPrefix(const VistrelConfiguration& configuration, const std::string& prefix);
// The error sign's text for a refused prefix.
std::string categoryPrefixError(const VistrelConfiguration& configuration, CameraPrefixCheck check);

// Every line but the header gets the prefix, then the lines are parsed again. Nothing unless the
// prefix is usable.
bool addCategoryPrefix(VistrelConfiguration& configuration, const std::string& prefix);
// Every line but the header that begins with the prefix loses it, then the lines are parsed
// again. Nothing for an empty prefix.
bool removeCategoryPrefix(VistrelConfiguration& configuration, const std::string& prefix);
