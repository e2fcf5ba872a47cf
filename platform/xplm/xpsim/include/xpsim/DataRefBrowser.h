#pragma once
#include "XPLMDefs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace xpsim {

// The list request a dataref browser answers (message kListRequest): it calls the callback
// once per name of the asked kind and writes the number of names into count.
struct DataRefBrowserRequest {
    uint32_t size; // 40
    int32_t kind;  // kListCommands or kListDataRefs
    void* reference;
    void (*callback)(void* reference, const char* name);
    const char* filter; // names containing it, ignoring case; null or empty: all
    int32_t count;
};
static_assert(sizeof(DataRefBrowserRequest) == 40, "the browser's request record has 40 bytes");

// A stand-in for a dataref-browser plugin: it lists the simulator's commands and datarefs
// (or lists a test gives it) and remembers the names other plugins announce to it.
class DataRefBrowser {
  public:
    static constexpr int kListRequest = 0x44525453;
    static constexpr int kAnnounceName = 0x1000000;
    static constexpr int32_t kListDataRefs = 1;
    static constexpr int32_t kListCommands = 2;

    void receive(XPLMPluginID from, int message, void* param);

    bool answers = true;      // false: requests are ignored
    bool useOwnLists = false; // true: answer with the lists below
    std::vector<std::string> commands;
    std::vector<std::string> datarefs;
    std::vector<std::string> announcements; // names received with kAnnounceName

  private:
    void answer(DataRefBrowserRequest& request) const;
};

} // namespace xpsim
