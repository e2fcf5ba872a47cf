/*
 * Binds a NewDataRef to an X-Plane dataref and moves values through that binding. bindByName and
 * resolve look the name up, read its type bits and array size, and check the index; for the
 * plugin's formula-result datarefs, resolve also ties the index to a formula by its ID. The
 * getters and setters then branch on the type bits: they scale float reads into integers, saturate
 * out-of-range conversions, and treat the byte-array custom-string datarefs as zero-terminated
 * text. Every edit that changes the binding calls noteKeyModelEdit first, and every write calls
 * forgetDatarefReads first.
 */
#include "plugin/model/NewDataRef.h"

#include "common/Text.h"
#include "plugin/base/FiniteValue.h"
#include "plugin/base/NumericCast.h"
#include "plugin/base/SafeFormat.h"
#include "plugin/model/DatarefReadScope.h"
#include "plugin/model/FormulaList.h"
#include "plugin/model/KeyModelRevision.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// An element of an array dataref; a negative index reads 0.
float floatElement(XPLMDataRef handle, int index) {
    // The bounds check is only against negative indexes; an index past the array's end goes to
    // X-Plane as it is.
    return index >= 0 ? readDatavfElement(handle, index) : 0.0f;
}

int intElement(XPLMDataRef handle, int index) {
    return index >= 0 ? readDataviElement(handle, index) : 0;
}

int byteElement(XPLMDataRef handle, int index) {
    return index >= 0 ? readDatabElement(handle, index) : 0;
}

const char* const kFormulaFloat = "QNT/Tovenal/FormulaFloat";
const char* const kFormulaInt = "QNT/Tovenal/FormulaInt";
const char* const kCustomStringPrefix = "QNT/TOVENAL/CUSTOM_STRING_";
constexpr int kCustomStringBytes = 200;

// Upper-cases only a to z, so the comparison does not depend on the locale.
char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Without a copy: the catalog binds names by the hundred thousand.
bool containsCustomStringPrefix(const std::string& name) {
    const std::string_view prefix(kCustomStringPrefix);
    // Matches anywhere in the name, not only at its start. Only the name's bytes are upper-cased,
    // because the prefix constant is already upper case, so "xx/qnt/tovenal/custom_string_1" still
    // matches.
    return std::search(name.begin(), name.end(), prefix.begin(), prefix.end(),
                       [](char c, char upper) { return asciiUpper(c) == upper; }) != name.end();
}

} // namespace

bool NewDataRef::isFormulaResultName(const std::string& text) {
    return text == kFormulaFloat || text == kFormulaInt;
}

void NewDataRef::setName(const std::string& text) {
    name = limitText(text, kMaxTextLength);
}
void NewDataRef::setMin(const std::string& text) {
    Min = limitText(text, kMaxTextLength);
}
void NewDataRef::setMax(const std::string& text) {
    Max = limitText(text, kMaxTextLength);
}
void NewDataRef::setIncrementAmount(const std::string& text) {
    IncrementAmount = limitText(text, kMaxTextLength);
}

bool NewDataRef::isDualTyped() const {
    // Either both array bits (float and int) or both scalar bits (int and float); a float plus a
    // double does not count.
    return (typeBits & (TypeFloatArray | TypeIntArray)) == (TypeFloatArray | TypeIntArray) ||
           (typeBits & (TypeInt | TypeFloat)) == (TypeInt | TypeFloat);
}

bool NewDataRef::isWritable() const {
    return handle != nullptr && XPLMCanWriteDataRef(handle) != 0;
}

void NewDataRef::reset() {
    // The edit is noted before the assignment, because the assignment replaces every field,
    // including handle, slaves and FormulaID.
    noteKeyModelEdit();
    const int keptArraySize = arraySize;
    *this = NewDataRef();
    arraySize = keptArraySize;
}

void NewDataRef::unbind() {
    // Keeps name and index, so resolve can bind again from them later.
    noteKeyModelEdit();
    handle = nullptr;
    typeBits = 0;
    arraySize = 0;
}

void NewDataRef::setBoundName(const std::string& text) {
    name = limitText(text, kMaxTextLength);
    // The custom-string flag follows every name set through here, so boundTo and both binding
    // paths keep it up to date.
    customStringName = containsCustomStringPrefix(name);
}

int NewDataRef::arraySizeOf(XPLMDataRef handle, int typeBits) {
    // Passing a null buffer to these X-Plane getters returns the array's length. Float array is
    // checked first, then int array, then byte array.
    if (typeBits & TypeFloatArray)
        return XPLMGetDatavf(handle, nullptr, 0, 0);
    if (typeBits & TypeIntArray)
        return XPLMGetDatavi(handle, nullptr, 0, 0);
    if (typeBits & TypeByteArray)
        return XPLMGetDatab(handle, nullptr, 0, 0);
    return 0;
}

void NewDataRef::readTypeAndSize() {
    typeBits = XPLMGetDataRefTypes(handle);
    arraySize = arraySizeOf(handle, typeBits);
}

// Copies the given type bits and size as they are and makes no X-Plane call.
NewDataRef NewDataRef::boundTo(const std::string& name, XPLMDataRef handle, int typeBits, int arraySize,
                               int index) {
    NewDataRef dataref;
    dataref.setBoundName(name);
    dataref.handle = handle;
    dataref.typeBits = typeBits;
    dataref.arraySize = arraySize;
    dataref.index = index;
    return dataref;
}

std::string NewDataRef::bindByName(const std::string& text) {
    if (text.size() > kMaxTextLength) {
        // An over-long text is cut to kMaxTextLength and parsed again, so the recursion ends after
        // one step.
        return bindByName(limitText(text, kMaxTextLength));
    }
    unbind();
    // Index is zeroed first, so a text without brackets binds element 0.
    index = 0;
    if (text.empty()) {
        setBoundName(text);
        return std::string();
    }
    // Only the first '[' and the first ']' are used. With just one of the two present, the whole
    // text, bracket included, becomes the name.
    const std::size_t open = text.find('[');
    const std::size_t close = text.find(']');
    const bool hasIndex = open != std::string::npos && close != std::string::npos;
    if (hasIndex) {
        if (close < open)
            return "Index brackets are in the wrong order";
        const std::string indexText = text.substr(open + 1, close - open - 1);
        if (indexText.empty())
            return "No Index Specified";
        // For example, "sim/x[3]" gives index 3 and name "sim/x". Every error returned after this
        // point leaves the index and name already stored.
        const int parsed = leadingInteger(indexText);
        if (parsed < 0)
            return "Index can not be negative";
        index = parsed;
    }
    setBoundName(hasIndex ? text.substr(0, open) : text);
    handle = XPLMFindDataRef(name.c_str());
    if (!handle)
        return "Dataref not found";
    // Type and size are read before the array checks, so "sim/x[5]" on a 5-element array fails
    // because 5 >= 5.
    readTypeAndSize();
    if (hasIndex) {
        if (!isArrayType(typeBits))
            return "Dataref is not an array, index is not valid";
        if (index >= arraySize)
            return "Index is higher than the dataref array size";
    }
    return std::string();
}

std::string NewDataRef::resolve() {
    noteKeyModelEdit();
    unbind();
    // An empty name leaves a default-constructed record with no error.
    if (name.empty()) {
        customStringName = false;
        reset();
        return std::string();
    }
    customStringName = containsCustomStringPrefix(name);
    handle = XPLMFindDataRef(name.c_str());
    if (!handle)
        return "Dataref not found: " + name;
    readTypeAndSize();
    const bool array = isArrayType(typeBits);
    // The unsigned cast makes a negative index look huge, so -1 fails here instead of reading
    // element -1.
    if (array && static_cast<unsigned>(index) >= static_cast<unsigned>(arraySize))
        return "Index is higher than the dataref array size";
    if (isFormulaResultName(name))
        return linkFormula();
    // An ID is kept only on formula-result datarefs; any other name drops it.
    FormulaID.clear();
    return std::string();
}

std::string NewDataRef::linkFormula() {
    formulaLink = true;
    const FormulaList& formulas = currentFormulaList();
    // A stored ID that is found moves the index to that formula, so reordered formulas stay linked
    // by ID.
    const int found = formulas.findFormulaById(FormulaID);
    if (found >= 0)
        index = found;
    if (static_cast<unsigned>(index) >= formulas.formulaCount())
        return "[WARNING] The dataref: " + name + " is referencing a missing formula";
    const std::string& idAtIndex = formulas.formulaIdAt(static_cast<std::size_t>(index));
    // An empty ID adopts the formula at the index; for example, index 2 with no ID takes formula
    // 2's ID. A non-empty ID that matches nothing gives a warning and keeps both values.
    if (idAtIndex != FormulaID) {
        if (!FormulaID.empty())
            return "[WARNING] The dataref: " + name + " is referencing the wrong or missing formula";
        FormulaID = idAtIndex;
    }
    return std::string();
}

std::string NewDataRef::setIndex(int newIndex) {
    noteKeyModelEdit();
    // The type bits must already mark an array, so this works only after a successful bind.
    if (!isArray())
        return "Dataref is not an array";
    if (newIndex < 0)
        return "Index can not be negative";
    index = newIndex;
    if (isFormulaResultName(name)) {
        const FormulaList& formulas = currentFormulaList();
        // An index past the formula list clears the ID instead of keeping a stale one.
        FormulaID = static_cast<std::size_t>(newIndex) < formulas.formulaCount()
                        ? formulas.formulaIdAt(static_cast<std::size_t>(newIndex))
                        : std::string();
    }
    return std::string();
}

int NewDataRef::getInt() {
    if (!handle)
        return 0;
    // Float, double and float-array values are multiplied by ScaleFactor before the saturating
    // conversion; for example, 1.5 with ScaleFactor 10 reads 15. Integer and byte types are
    // returned unscaled. A float is checked before a double, the reverse of readFloat.
    if (typeBits & TypeFloat)
        return saturatingInt(readDataf(handle) * static_cast<float>(ScaleFactor));
    if (typeBits & TypeDouble)
        return saturatingInt(readDatad(handle) * static_cast<double>(ScaleFactor));
    if (typeBits & TypeFloatArray)
        return saturatingInt(floatElement(handle, index) * static_cast<float>(ScaleFactor));
    if (typeBits & TypeInt)
        return readDatai(handle);
    if (typeBits & TypeIntArray)
        return intElement(handle, index);
    if (typeBits & TypeByteArray)
        return byteElement(handle, index);
    return 0;
}

float NewDataRef::readFloat(XPLMDataRef handle, int typeBits, int index) {
    if (!handle)
        return 0.0f;
    // A double is checked before a float, so a dataref carrying both reads its double here but its
    // float in getInt.
    if (typeBits & TypeDouble)
        return narrowToFloat(readDatad(handle));
    if (typeBits & TypeFloat)
        return readDataf(handle);
    if (typeBits & TypeFloatArray)
        return floatElement(handle, index);
    if (typeBits & TypeInt)
        return static_cast<float>(readDatai(handle));
    if (typeBits & TypeIntArray)
        return static_cast<float>(intElement(handle, index));
    if (typeBits & TypeByteArray)
        return static_cast<float>(byteElement(handle, index));
    return 0.0f;
}

float NewDataRef::getFloat() {
    return readFloat(handle, typeBits, index);
}

DatarefValue NewDataRef::getValue() {
    if (!handle)
        return {};
    // Both bits set: two reads are needed, because getInt and getFloat pick different types.
    if ((typeBits & TypeFloat) && (typeBits & TypeDouble))
        return {getInt(), getFloat()}; // getInt reads the float, getFloat the double
    if (typeBits & TypeDouble) {
        const double value = readDatad(handle);
        return {saturatingInt(value * static_cast<double>(ScaleFactor)), narrowToFloat(value)};
    }
    // Only one read is taken, and the same value feeds both the scaled integer and the float.
    if (typeBits & (TypeFloat | TypeFloatArray)) {
        const float value = (typeBits & TypeFloat) ? readDataf(handle) : floatElement(handle, index);
        return {saturatingInt(value * static_cast<float>(ScaleFactor)), value};
    }
    const int value = getInt();
    return {value, static_cast<float>(value)};
}

std::string NewDataRef::getValueText() {
    if (typeBits & (TypeFloat | TypeDouble | TypeFloatArray))
        return formatNumber(std::string("%f"), getFloat(), "%f");
    return std::to_string(getInt());
}

void NewDataRef::setInt(int value) {
    // Called before the checks, so it runs even when the write is then skipped.
    forgetDatarefReads();
    if (!handle || !isWritable())
        return;
    // The branch is chosen in the order int, int array, float, double, float array, byte array;
    // only the first matching type is written.
    if (typeBits & TypeInt) {
        XPLMSetDatai(handle, value);
    } else if (typeBits & TypeIntArray) {
        if (index >= 0)
            XPLMSetDatavi(handle, &value, index, 1);
    } else if (typeBits & TypeFloat) {
        XPLMSetDataf(handle, static_cast<float>(value));
    } else if (typeBits & TypeDouble) {
        XPLMSetDatad(handle, static_cast<double>(value));
    } else if (typeBits & TypeFloatArray) {
        float element = static_cast<float>(value);
        if (index >= 0)
            XPLMSetDatavf(handle, &element, index, 1);
    } else if (typeBits & TypeByteArray) {
        // Only the low 8 bits are kept; for example, 300 writes 44.
        unsigned char byte = static_cast<unsigned char>(value & 0xFF);
        if (index >= 0)
            XPLMSetDatab(handle, &byte, index, 1);
    }
}

void NewDataRef::setFloat(float value) {
    forgetDatarefReads();
    // Also skips any value that isWritableDatarefValue rejects for this name.
    if (!handle || !isWritable() || !isWritableDatarefValue(value, name))
        return;
    if (typeBits & TypeFloat) {
        XPLMSetDataf(handle, value);
    } else if (typeBits & TypeDouble) {
        XPLMSetDatad(handle, static_cast<double>(value));
    } else if (typeBits & TypeFloatArray) {
        if (index >= 0)
            XPLMSetDatavf(handle, &value, index, 1);
    } else if (typeBits & TypeInt) {
        XPLMSetDatai(handle, saturatingInt(value));
    } else if (typeBits & TypeIntArray) {
        int element = saturatingInt(value);
        if (index >= 0)
            XPLMSetDatavi(handle, &element, index, 1);
    } else if (typeBits & TypeByteArray) {
        // The value is saturated to an int first, then cut to its low 8 bits; for example, 257.7
        // writes 1 if saturatingInt truncates, or 2 if it rounds.
        unsigned char byte = static_cast<unsigned char>(static_cast<unsigned>(saturatingInt(value)) & 0xFF);
        if (index >= 0)
            XPLMSetDatab(handle, &byte, index, 1);
    }
}

void NewDataRef::setString(const std::string& text) {
    forgetDatarefReads();
    // The text must be shorter than the buffer, so that a terminating zero still fits.
    if (!isCustomString() || !handle || text.size() >= static_cast<std::size_t>(kCustomStringBytes))
        return;
    char bytes[kCustomStringBytes] = {};
    std::memcpy(bytes, text.data(), text.size());
    // Writes the text plus one zero byte from the zeroed buffer; for example, "ABC" writes 4 bytes
    // from offset 0.
    XPLMSetDatab(handle, bytes, 0, static_cast<int>(text.size()) + 1);
}

std::string NewDataRef::getCustomString() const {
    if (!isCustomString())
        return std::string();
    char bytes[kCustomStringBytes] = {};
    XPLMGetDatab(handle, bytes, 0, kCustomStringBytes);
    // Forcing the last byte to zero keeps the string constructor inside the buffer even when
    // X-Plane filled all 200 bytes.
    bytes[kCustomStringBytes - 1] = '\0';
    return std::string(bytes);
}

int NewDataRef::getByteArraySize() {
    // The size is queried again and cached for byte arrays; for other types, the size stored at
    // binding is returned.
    if (handle && (typeBits & TypeByteArray))
        arraySize = XPLMGetDatab(handle, nullptr, 0, 0);
    return arraySize;
}

const char* const* getIncrementModeNames(int& count) {
    // These are the editor's labels. Some differ from the configuration-file names (for example,
    // "Up Down" against "Up-Down"), so the two tables cannot be swapped.
    static const char* const names[NewDataRef::kIncrementModeCount] = {"None",
                                                                       "Limits",
                                                                       "Wrap",
                                                                       "Up Down",
                                                                       "Up",
                                                                       "Down",
                                                                       "Set",
                                                                       "Top Click Up",
                                                                       "Right Click Up",
                                                                       "Top Click Up Wrap",
                                                                       "Right Click Up Wrap",
                                                                       "Top Click Down",
                                                                       "Right Click Down",
                                                                       "Top Click Down Wrap",
                                                                       "Right Click Down Wrap",
                                                                       "Drag X",
                                                                       "Drag Y",
                                                                       "Drag X Wrap",
                                                                       "Drag Y Wrap"};
    count = NewDataRef::kIncrementModeCount;
    return names;
}
