#pragma once
#include "XPLMDataAccess.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

class JsonTextWriter;

// A dataref's value read once, as getInt and getFloat would give it.
struct DatarefValue {
    int integer = 0;
    float decimal = 0.0f;
};

// One dataref named in a configuration: the name and optional array index as the user wrote
// them, the editing parameters that belong to it (scale, limits, increment), and, once bound,
// the X-Plane handle and type bits through which every read and write passes. Unbound, every
// read gives 0 and every write is skipped. Main thread only.
class NewDataRef {
  public:
    static constexpr std::size_t kMaxTextLength = 199; // name, Min, Max, Increment Amount
    static constexpr int kIncrementModeCount = 19;

    enum TypeBits {
        TypeInt = 1,
        TypeFloat = 2,
        TypeDouble = 4,
        TypeFloatArray = 8,
        TypeIntArray = 16,
        TypeByteArray = 32,
    };

    NewDataRef() = default;
    virtual ~NewDataRef() = default;
    NewDataRef(const NewDataRef&) = default;
    NewDataRef& operator=(const NewDataRef&) = default;
    NewDataRef(NewDataRef&&) = default;
    NewDataRef& operator=(NewDataRef&&) = default;

    virtual bool isExpressive() const { return false; }
    virtual bool isNumeric() const { return false; }
    virtual bool isValid() const { return handle != nullptr; }
    // Binds from the stored name and index; returns the error text ("" on success).
    virtual std::string resolve();
    virtual std::string getValueText();
    // Every field to its default and the slaves gone; the array size stays.
    virtual void reset();
    virtual bool isArray() const { return isArrayType(typeBits); }
    virtual bool isFloat() const { return (typeBits & (TypeFloat | TypeDouble | TypeFloatArray)) != 0; }
    virtual bool isDualTyped() const;
    virtual bool isCustomString() const { return customStringName && handle != nullptr; }
    virtual bool isByteArray() const { return (typeBits & TypeByteArray) != 0; }
    virtual bool isWritable() const;
    virtual int getInt();
    virtual float getFloat();
    // getInt and getFloat from a single read where the two read the same value.
    virtual DatarefValue getValue();

    // Binds from a name optionally followed by "[index]"; returns the error text.
    std::string bindByName(const std::string& text);
    int getByteArraySize();
    std::string getCustomString() const;
    std::string setIndex(int newIndex);
    void setString(const std::string& text);
    void setInt(int value);
    void setFloat(float value);

    // The dataref object of the configuration files; reading also binds it.
    std::string fromJson(const nlohmann::json& value);
    // A formula's or expressive command's "Result Dataref": read, bound and checked writable;
    // an empty name is an error only when one is required.
    std::string fromResultJson(const nlohmann::json& value, bool nameRequired);
    // Writing first brings the Formula ID of a formula-result dataref up to date.
    nlohmann::json toJson();
    // The same record straight as text; writeMembersText leaves the object open for more.
    void writeText(JsonTextWriter& writer);
    void writeMembersText(JsonTextWriter& writer);

    const std::string& getName() const { return name; }
    void setName(const std::string& text);
    const std::string& getMin() const { return Min; }
    void setMin(const std::string& text);
    const std::string& getMax() const { return Max; }
    void setMax(const std::string& text);
    const std::string& getIncrementAmount() const { return IncrementAmount; }
    void setIncrementAmount(const std::string& text);

    XPLMDataRef getHandle() const { return handle; }
    int getTypeBits() const { return typeBits; }
    int getIndex() const { return index; }
    int getArraySize() const { return arraySize; }
    bool isFormulaLink() const { return formulaLink; }

    // True for the plugin's own formula-result datarefs.
    static bool isFormulaResultName(const std::string& name);
    // A binding to a dataref already looked up, without asking X-Plane again.
    static NewDataRef boundTo(const std::string& name, XPLMDataRef handle, int typeBits, int arraySize,
                              int index);
    static bool isArrayType(int typeBits) {
        return (typeBits & (TypeFloatArray | TypeIntArray | TypeByteArray)) != 0;
    }
    // What binding reads of a handle: its size, for an array type.
    static int arraySizeOf(XPLMDataRef handle, int typeBits);
    // getFloat of a binding with these type bits at this element.
    static float readFloat(XPLMDataRef handle, int typeBits, int index);

    int ScaleFactor = 1;
    int IncrementMode = 0; // 0 to 18, see getIncrementModeNames
    float DragFactor = 0.0f;
    float RadioValue = 0.0f;
    bool upDownDirection = false; // an Up-Down increment is stepping downwards
    std::string MultiplyBy;
    std::vector<NewDataRef> slaveDatarefs; // written together with this one
    std::string FormulaID;
    // Kept for the dataref catalog's change scanner.
    bool changeTracking = false;
    bool changed = false;
    std::vector<int> lastValues;
    int64_t lastChangeTime = 0;

  private:
    void refreshFormulaId();
    void unbind();
    void setBoundName(const std::string& text);
    void readTypeAndSize();
    std::string linkFormula();
    std::string readJson(const nlohmann::json& value, int slaveDepth);

    std::string name;
    std::string Min;
    std::string Max;
    std::string IncrementAmount;
    XPLMDataRef handle = nullptr;
    int typeBits = 0;
    int index = 0;
    int arraySize = 0;
    bool formulaLink = false;
    bool customStringName = false; // the name is one of the plugin's custom-string datarefs
};

// The editor's names of the 19 increment modes, in mode order.
const char* const* getIncrementModeNames(int& count);
