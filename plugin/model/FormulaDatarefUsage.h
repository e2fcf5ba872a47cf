#pragma once
#include <string>
#include <vector>

class KeyPadConfiguration;
class KeyPadKey;
class NewDataRef;

// The datarefs of keys that read a formula result, for the editors' "Where Used" view and the
// key-paste check. The pointers lead into one configuration: any reset, load, assignment or
// destruction of it empties the list, so it is read right after it is filled.
struct DatarefUsage {
    NewDataRef* dataref = nullptr;
    std::string role; // at most 199 bytes
};

const std::vector<DatarefUsage>& formulaDatarefUsage();

// Refills the list with one key's logic, numeric and label-segment datarefs that read a formula
// result.
void collectKeyFormulaDatarefs(KeyPadKey& key);
// Refills the list with those of every key of shift layers 0 and 1 of every unit.
void collectFormulaDatarefs(KeyPadConfiguration& configuration);

// The configuration is about to change under the list: empties it when it points into that
// configuration, or into a key whose owner is not known.
void forgetFormulaDatarefUsage(const KeyPadConfiguration* configuration);
