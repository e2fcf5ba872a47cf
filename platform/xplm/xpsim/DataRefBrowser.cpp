/*
 * Handles another plugin's messages to a dataref browser. Announced names are collected. A list
 * request is answered with command or dataref names when answers is set and the request's size
 * field equals sizeof(DataRefBrowserRequest). useOwnLists picks the browser's own lists over the
 * simulator's registries.
 */
#include "xpsim/DataRefBrowser.h"

#include "xpsim/Simulator.h"

#include <cctype>

namespace xpsim {
namespace {
std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}
} // namespace

void DataRefBrowser::receive(XPLMPluginID /*from*/, int message, void* param) {
    if (message == kAnnounceName && param != nullptr) {
        announcements.emplace_back(static_cast<const char*>(param));
    } else if (message == kListRequest && param != nullptr && answers) {
        auto& request = *static_cast<DataRefBrowserRequest*>(param);
        if (request.size == sizeof(DataRefBrowserRequest)) {
            answer(request);
        }
    }
}

void DataRefBrowser::answer(DataRefBrowserRequest& request) const {
    std::vector<std::string> names;
    if (request.kind == kListCommands) {
        names = useOwnLists ? commands : sim().commands.names();
    } else if (request.kind == kListDataRefs) {
        names = useOwnLists ? datarefs : sim().datarefs.names();
    } else {
        return;
    }
    // Both sides are upper-cased, so the filter 'flap' keeps 'Sim/Flaps'; count includes matching
    // names even when no callback is set.
    const std::string filter = request.filter != nullptr ? upper(request.filter) : "";
    int32_t count = 0;
    for (const auto& name : names) {
        if (!filter.empty() && upper(name).find(filter) == std::string::npos) {
            continue;
        }
        if (request.callback != nullptr) {
            request.callback(request.reference, name.c_str());
        }
        ++count;
    }
    request.count = count;
}

} // namespace xpsim
