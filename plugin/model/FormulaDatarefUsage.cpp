/*
 * Keeps one process-wide list of pointers to key datarefs that read a formula result, each with a
 * role text saying where it sits. Every collect call empties the list and refills it, either from
 * one key or from the keys of every unit in use, and records the configuration the pointers lead
 * into. forgetFormulaDatarefUsage empties the list when that configuration, or an unknown owner,
 * is about to change.
 */
#include "plugin/model/FormulaDatarefUsage.h"

#include "common/Text.h"
#include "plugin/base/NeverDestroyed.h"
#include "plugin/model/KeyPadConfiguration.h"

#include <cstdio>

namespace {

constexpr std::size_t kMaxRoleLength = 199;

struct UsageList {
    std::vector<DatarefUsage> entries;
    const KeyPadConfiguration* owner = nullptr; // null: a single key, owner not known
};

// Never destroyed: a configuration destroyed at process exit may still ask to empty it. Emptied,
// it holds no memory.
UsageList& usage() {
    static NeverDestroyed<UsageList> list;
    return list.get();
}

void restart(const KeyPadConfiguration* owner) {
    // Swapping with an empty vector releases the storage, not only the elements, so an emptied
    // list holds no memory.
    std::vector<DatarefUsage>().swap(usage().entries);
    usage().owner = owner;
}

void addIfFormulaResult(NewDataRef& dataref, const std::string& role) {
    // Only datarefs named as formula results are kept, and each role is cut to 199 bytes.
    if (NewDataRef::isFormulaResultName(dataref.getName()))
        usage().entries.push_back({&dataref, limitText(role, kMaxRoleLength)});
}

// where: the role's opening ("Key: name" or "Unit: u Shift: s Key: k").
void addKeyUsage(KeyPadKey& key, const std::string& where) {
    addIfFormulaResult(key.logicDataref, where + " Role: Logic Dataref");
    addIfFormulaResult(key.numericDataref, where + " Role: Numeric Dataref");
    std::vector<ConditionalLinesItem>& items = key.conditionalLabels.items;
    for (std::size_t item = 0; item < items.size(); ++item) {
        std::vector<LabelLine>& lines = items[item].lines;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            std::vector<LabelSegment>& segments = lines[line].segments;
            for (std::size_t segment = 0; segment < segments.size(); ++segment) {
                char place[96];
                std::snprintf(place, sizeof place, " Condition: %zu Line: %zu Segment: %zu", item, line,
                              segment);
                addIfFormulaResult(segments[segment].dataref, where + place + " Role: Segment Dataref");
            }
        }
    }
}

} // namespace

const std::vector<DatarefUsage>& formulaDatarefUsage() {
    return usage().entries;
}

void collectKeyFormulaDatarefs(KeyPadKey& key) {
    // No owner is known for a single key, so any configuration's forget call empties this list.
    restart(nullptr);
    addKeyUsage(key, "Key: " + key.Name.str());
}

void collectFormulaDatarefs(KeyPadConfiguration& configuration) {
    restart(&configuration);
    for (int unit = 0; unit < kKeyPadUnitCount; ++unit) {
        KeyPadUnit* used = configuration.usedUnit(unit);
        if (used == nullptr)
            continue;
        for (int shift = 0; shift < 2; ++shift) {
            for (int index = 0; index < kKeyPadKeyCount; ++index) {
                char where[64];
                // Unit 1, shift 0 and key 5 give "Unit: 1 Shift: 0 Key: 5".
                std::snprintf(where, sizeof where, "Unit: %d Shift: %d Key: %d", unit, shift, index);
                addKeyUsage(used->key(shift, index), where);
            }
        }
    }
}

void forgetFormulaDatarefUsage(const KeyPadConfiguration* configuration) {
    if (usage().owner == nullptr || usage().owner == configuration)
        restart(nullptr);
}
