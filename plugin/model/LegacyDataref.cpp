/*
 * Binds a legacy dataref entry. The text is cut to the name limit and an optional "[index]" is
 * split off. The name is looked up in X-Plane and, when there is an index, the dataref's array
 * type and size are checked. Members are assigned only after every check passes.
 */
#include "plugin/model/LegacyDataref.h"

#include "common/Text.h"
#include "plugin/base/Logging.h"
#include "plugin/base/NumericCast.h"

namespace {

// Splits "name[index]" into the name and its index; true when the text held an index. A text
// with one bracket, or with "]" before "[", is reported and kept whole.
bool splitArrayIndex(std::string& text, int& index) {
    const std::size_t open = text.find('[');
    const std::size_t close = text.find(']');
    if (open == std::string::npos && close == std::string::npos)
        return false;
    if (open == std::string::npos || close == std::string::npos || close < open) {
        logMessage("Invalid array index specification: %s", text.c_str());
        return false;
    }
    // The bracket contents are read by leadingInteger, and everything from "[" on is erased. For
    // example, "a/b[3]x" gives the name "a/b" and index 3.
    index = leadingInteger(text.substr(open + 1, close - open - 1));
    text.erase(open);
    return true;
}

} // namespace

std::string LegacyDataref::bind(const std::string& text, bool mustBeWritable) {
    std::string definition = limitText(text, kMaxNameLength);
    int definitionIndex = 0;
    const bool hasIndex = splitArrayIndex(definition, definitionIndex);
    XPLMDataRef found = XPLMFindDataRef(definition.c_str());
    if (!found)
        return "Not Found";
    if (mustBeWritable && !XPLMCanWriteDataRef(found))
        return "Is Read Only";
    if (hasIndex) {
        const int types = XPLMGetDataRefTypes(found);
        if (!(types & (xplmType_IntArray | xplmType_FloatArray)))
            return "Must be an array of type integer or float";
        // A null buffer makes these calls return the array size. When both array bits are set, the
        // int size is used.
        const int size = (types & xplmType_IntArray) ? XPLMGetDatavi(found, nullptr, 0, 0)
                                                     : XPLMGetDatavf(found, nullptr, 0, 0);
        if (definitionIndex < 0)
            return "Index [" + std::to_string(definitionIndex) + "] can not be less than 0";
        if (definitionIndex >= size)
            return "Index [" + std::to_string(definitionIndex) + "] is outside the array size of " +
                   std::to_string(size);
    }
    handle = found;
    name = definition;
    // Without an index, an array dataref still binds, with index 0 and isArray false.
    index = hasIndex ? definitionIndex : 0;
    isArray = hasIndex;
    // Writability is recorded for every binding, whether or not it was required.
    writable = XPLMCanWriteDataRef(found) != 0;
    return std::string();
}
