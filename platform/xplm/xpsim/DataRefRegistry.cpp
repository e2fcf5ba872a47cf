/*
 * Maps names to DataRef objects created in pool_, which are never removed. A generation counter
 * separates the current definition set from earlier ones: clear wipes every entry and marks it
 * stale, find and the name lists hide stale entries, and entry revives one in the same DataRef
 * object.
 */
#include "xpsim/DataRefRegistry.h"

#include "xpsim/SimulatorFiles.h"

namespace xpsim {

DataRef* DataRefRegistry::find(const std::string& name) const {
    const auto it = byName_.find(name);
    if (it == byName_.end() || it->second->generation != generation_) {
        return nullptr;
    }
    return it->second;
}

DataRef* DataRefRegistry::fromHandle(const void* handle) const {
    return pool_.fromHandle(handle);
}

DataRef& DataRefRegistry::entry(const std::string& name) {
    auto& slot = byName_[name];
    if (slot == nullptr) {
        slot = &pool_.create();
        slot->name = name;
    }
    slot->generation = generation_;
    return *slot;
}

// Redefining resets the value, accessor and followWrite. size sets the element count for int or
// float array types and the byte count for Data, and both when both are offered; a float array of
// size 8 gets 8 zero elements and no bytes.
DataRef* DataRefRegistry::defineSimulators(const DataRefDefinition& definition) {
    DataRef& ref = entry(definition.name);
    ref.types = definition.types;
    ref.writable = definition.writable;
    ref.owner = XPLM_PLUGIN_XPLANE;
    ref.served = true;
    ref.units = definition.units;
    ref.description = definition.description;
    ref.scalar = 0.0;
    ref.accessor = DataRefAccessor{};
    ref.followWrite = nullptr;
    const bool numericArray = (definition.types & (xplmType_IntArray | xplmType_FloatArray)) != 0;
    ref.elements.assign(numericArray ? static_cast<size_t>(definition.size) : 0U, 0.0);
    ref.bytes.assign((definition.types & xplmType_Data) != 0 ? static_cast<size_t>(definition.size) : 0U, 0);
    return &ref;
}

DataRef* DataRefRegistry::registerAccessor(const std::string& name, XPLMDataTypeID types, bool writable,
                                           const DataRefAccessor& accessor, XPLMPluginID owner) {
    if (name.empty()) {
        return nullptr;
    }
    // A name held by a good dataref is refused; a stale or unregistered one is taken over.
    if (const DataRef* existing = find(name); existing != nullptr && existing->isGood()) {
        return nullptr;
    }
    DataRef& ref = entry(name);
    ref.types = types;
    ref.writable = writable;
    ref.owner = owner;
    ref.served = true;
    ref.accessor = accessor;
    return &ref;
}

// The entry stays in the map with its generation, so find still answers it; only owner, types,
// writability and accessor go.
void DataRefRegistry::unregisterAccessor(DataRef& ref) {
    if (ref.isSimulators()) {
        return;
    }
    ref.owner = XPLM_NO_PLUGIN_ID;
    ref.served = false;
    ref.types = xplmType_Unknown;
    ref.writable = false;
    ref.accessor = DataRefAccessor{};
}

void DataRefRegistry::unregisterAllOf(XPLMPluginID owner) {
    for (auto& [name, ref] : byName_) {
        if (ref->served && ref->owner == owner && !ref->isSimulators()) {
            unregisterAccessor(*ref);
        }
    }
}

std::vector<std::string> DataRefRegistry::namesServedBy(XPLMPluginID owner) const {
    std::vector<std::string> result;
    for (const auto& [name, ref] : byName_) {
        if (ref->generation == generation_ && ref->served && ref->owner == owner && !ref->isSimulators()) {
            result.push_back(name);
        }
    }
    return result;
}

std::vector<std::string> DataRefRegistry::names(bool goodOnly) const {
    std::vector<std::string> result;
    for (const auto& [name, ref] : byName_) {
        if (ref->generation == generation_ && (!goodOnly || ref->isGood())) {
            result.push_back(name);
        }
    }
    return result;
}

void DataRefRegistry::clear() {
    ++generation_;
    for (auto& [name, ref] : byName_) {
        const std::string keptName = ref->name;
        *ref = DataRef{};
        ref->name = keptName;
        // Setting the old generation makes find treat every entry as absent: with generation 3
        // before, the counter becomes 4 and the entries stay at 3.
        ref->generation = generation_ - 1;
    }
}

} // namespace xpsim
