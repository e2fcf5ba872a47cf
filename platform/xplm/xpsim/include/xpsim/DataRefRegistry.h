#pragma once
#include "xpsim/DataRef.h"
#include "xpsim/HandlePool.h"

#include <map>
#include <string>
#include <vector>

namespace xpsim {

struct DataRefDefinition;

// Every dataref by name. A name keeps its handle for the whole process: a plugin that
// unregisters its accessor leaves a handle that is no longer good, and registering the name
// again revives the same handle. A reset forgets every dataref but keeps the handles, so a
// handle kept from an earlier simulator works again once the name is defined anew.
class DataRefRegistry {
  public:
    DataRef* find(const std::string& name) const;
    DataRef* fromHandle(const void* handle) const; // null for anything that is not a handle
    DataRef* defineSimulators(const DataRefDefinition& definition);
    // Null when the name is already served by X-Plane or another registered accessor.
    DataRef* registerAccessor(const std::string& name, XPLMDataTypeID types, bool writable,
                              const DataRefAccessor& accessor, XPLMPluginID owner);
    void unregisterAccessor(DataRef& ref);
    void unregisterAllOf(XPLMPluginID owner);
    // The names whose accessors the plugin registered and still serves.
    std::vector<std::string> namesServedBy(XPLMPluginID owner) const;
    std::vector<std::string> names(bool goodOnly = true) const;
    void clear();

  private:
    DataRef& entry(const std::string& name);

    HandlePool<DataRef> pool_;
    std::map<std::string, DataRef*> byName_;
    unsigned generation_ = 0;
};

} // namespace xpsim
