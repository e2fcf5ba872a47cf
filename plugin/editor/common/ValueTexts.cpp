/*
 * Formats model data for the editors and prunes rows flagged for deletion. Scalar and array
 * dataref values are read through NewDataRef. Byte arrays are read straight through the X-Plane
 * SDK, capped at kShownBytes. Logic tests take their display names from a table indexed by type.
 * Both deletion helpers share one erase-remove template that drops every item whose given bool
 * member is set and keeps the rest in order.
 */
#include "plugin/editor/common/ValueTexts.h"

#include "plugin/editor/EditorServices.h"
#include "plugin/model/ExpressiveCommand.h"
#include "plugin/model/FormulaVariable.h"
#include "plugin/model/KeyPadConfiguration.h"
#include "plugin/model/LogicTest.h"
#include "plugin/model/NewDataRef.h"

#include "XPLMDataAccess.h"

#include <algorithm>
#include <cstdio>

namespace {

// Read cap for byte arrays. The buffer holds one byte more, so a full read still ends in a zero.
constexpr int kShownBytes = 99;

// Indexed by LogicTest type; describeLogicTest checks the range before indexing.
const char* const kLogicTestNames[LogicTest::kTypeCount] = {
    "=",     "<",           ">",          "<=",          ">=",        "AND",
    "RANGE", "Always True", "Left Click", "Right Click", "Top Click", "Bottom Click"};

// Only whether prefix is null matters: non-null adds "[index] ", and its own text is never
// printed. snprintf cuts anything longer than 63 characters.
std::string valueText(NewDataRef& dataref, const char* prefix, int index) {
    char text[64] = {};
    if (dataref.isFloat()) {
        const float value = dataref.getFloat();
        if (prefix != nullptr) {
            std::snprintf(text, sizeof text, "[%d] %.3f", index, static_cast<double>(value));
        } else {
            std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
        }
    } else {
        const int value = dataref.getInt();
        if (prefix != nullptr) {
            std::snprintf(text, sizeof text, "[%d] %d", index, value);
        } else {
            std::snprintf(text, sizeof text, "%d", value);
        }
    }
    return text;
}

// Erase-remove: remove_if moves kept items forward in order, and erase drops the leftover tail.
// flag is a pointer to a bool member, read per item as item.*flag.
template <typename Item> void eraseFlagged(std::vector<Item>& items, bool Item::*flag) {
    items.erase(std::remove_if(items.begin(), items.end(), [flag](const Item& item) { return item.*flag; }),
                items.end());
}

} // namespace

std::string describeLogicTest(const LogicTest& test) {
    // An out-of-range type shows as "?" instead of reading past the table: type 12 with Compare
    // Value 5 gives "? 5".
    const bool known = test.type >= 0 && test.type < LogicTest::kTypeCount;
    std::string text = test.negate ? "NOT " : "";
    text += known ? kLogicTestNames[test.type] : "?";
    return text + " " + test.getCompareValue();
}

std::string latin1ToUtf8(const std::string& text) {
    std::string result;
    // Each byte becomes at most two bytes, so twice the size is enough room.
    result.reserve(text.size() * 2);
    for (char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x80) {
            result += character;
        } else {
            // A Latin-1 byte equals its code point, so 0xE9 becomes 0xC3 (0xC0 | 0xE9 >> 6) and
            // 0xA9 (0x80 | 0x29).
            result += static_cast<char>(0xC0 | (byte >> 6));
            result += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return result;
}

bool isExpressiveCommandName(const std::string& name) {
    // Checks every command editorExpressiveCommands returns and compares the names byte for byte.
    const std::vector<ExpressiveCommand*> commands = editorExpressiveCommands();
    return std::any_of(commands.begin(), commands.end(),
                       [&](const ExpressiveCommand* command) { return command->Name == name; });
}

bool listDatarefValues(std::vector<std::string>& texts, NewDataRef& dataref, int limit) {
    texts.clear();
    if (!dataref.isArray()) {
        texts.push_back(valueText(dataref, nullptr, 0));
        return false;
    }
    // The bound uses the byte-array size for byte arrays. setIndex runs before the limit check, so
    // limit 3 on a 10-element array returns true with three texts and leaves the index at 3.
    for (int i = 0; i < (dataref.isByteArray() ? dataref.getByteArraySize() : dataref.getArraySize()); ++i) {
        dataref.setIndex(i);
        if (i >= limit) {
            return true;
        }
        texts.push_back(valueText(dataref, "", i));
    }
    return false;
}

bool byteArrayValueText(NewDataRef& dataref, std::string& out) {
    out.clear();
    if (!dataref.isValid() || !dataref.isByteArray()) {
        return false;
    }
    // With a null buffer, the call only reports the array's size.
    const int size = XPLMGetDatab(dataref.getHandle(), nullptr, 0, 0);
    char bytes[kShownBytes + 1] = {};
    // At most 99 bytes are read: for size 150 the text is cut and "..." is added. A negative read
    // count gives an empty text.
    const int read = XPLMGetDatab(dataref.getHandle(), bytes, 0, std::min(size, kShownBytes));
    const std::string text(bytes, static_cast<size_t>(std::max(read, 0)));
    // The text stops at the first zero byte: bytes A B 0 C give "AB" in quotes.
    out = "\"" + text.substr(0, text.find('\0')) + (size > kShownBytes ? "...\"" : "\"");
    return true;
}

void removeDeletedLayouts(KeyPadConfiguration& configuration) {
    eraseFlagged(configuration.virtualDeviceLayouts, &VirtualDeviceLayout::deleted);
}

void removeDeletedVariables(std::vector<FormulaVariable>& variables) {
    eraseFlagged(variables, &FormulaVariable::deletePending);
}
