/*
 * Finds the global bounds of the monitor that shows X-Plane's main view. It reads X-Plane's
 * window-positions preferences file and collects each window whose usage is normal visuals, keyed
 * by the text before the match. Among those windows it picks the one whose lateral projection
 * offset is nearest zero. It then looks up that monitor's bounds through
 * XPLMGetAllMonitorBoundsGlobal. ReadMonitorLayout caches the result under the file's path and
 * modification time, so the file is parsed again only after it changes. A missing or unreadable
 * file, no candidate, or a monitor that is not connected gives an invalid layout.
 */
#include "plugin/ui/MonitorLayout.h"

#include "plugin/base/NumericCast.h"
#include "plugin/base/TextFile.h"

#include "XPLMDisplay.h"
#include "XPLMUtilities.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// One less than the 1,000-byte reader buffer, leaving room for its terminator.
constexpr size_t kLineLength = 999;
constexpr const char* kMonitorText = "/m_monitor";
constexpr const char* kNormalVisualsText = "/m_usage wmgr_usage_normal_visuals";
constexpr const char* kLateralOffsetText = "/proj/off_lat_deg";

// The text after the first blank that follows the match (empty when there is none).
const char* valueAfter(const std::string& line, size_t matchEnd) {
    // For example, "x/m_monitor 2" with matchEnd just after "/m_monitor" yields "2".
    const size_t blank = line.find(' ', matchEnd);
    return blank == std::string::npos ? "" : line.c_str() + blank + 1;
}

struct Candidate {
    float offset = 0.0f;
    // A monitor of -1 means none has been assigned.
    int monitor = -1;
};

// Lines as a reader with a 1,000-byte buffer sees them: at most 999 characters, the rest of a
// longer line coming as the next one; line ends removed.
std::vector<std::string> readPieces(std::istream& in) {
    std::vector<std::string> pieces;
    std::string line;
    while (std::getline(in, line)) {
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        // The at == 0 test makes an empty line still yield one empty piece. For example, a line of
        // 2,100 characters gives pieces of 999, 999 and 102.
        for (size_t at = 0; at < line.size() || at == 0; at += kLineLength) {
            pieces.push_back(line.substr(at, kLineLength));
        }
    }
    return pieces;
}

struct TimeStamp {
    std::string path;
    // This stays empty when stat fails, so a missing file compares equal to its previous missing
    // state and is not looked at again.
    std::optional<std::pair<long long, long>> written;
    bool operator==(const TimeStamp& other) const { return path == other.path && written == other.written; }
};

TimeStamp timeStampOf(const std::string& path) {
    TimeStamp stamp{path, std::nullopt};
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        // Nanoseconds are kept, so two writes within the same second still count as a change.
        stamp.written = std::make_pair(static_cast<long long>(info.st_mtim.tv_sec), info.st_mtim.tv_nsec);
    }
    return stamp;
}

void receiveMonitor(int index, int left, int top, int right, int bottom, void* refcon) {
    auto& monitors = *static_cast<std::map<int, MainMonitorLayout>*>(refcon);
    // Only the first bounds reported for an index are kept; later reports of the same index are
    // ignored.
    if (monitors.count(index) == 0) {
        MainMonitorLayout bounds;
        bounds.top = top;
        bounds.bottom = bottom;
        bounds.left = left;
        bounds.right = right;
        monitors[index] = bounds;
    }
}

std::string preferencesPath() {
    char system[2048] = {};
    XPLMGetSystemPath(system);
    return std::string(system) + "/Output/preferences/X-Plane Window Positions.prf";
}

} // namespace

NormalVisualsMonitor findNormalVisualsMonitor(std::istream& preferences) {
    std::map<std::string, Candidate> candidates;
    int currentMonitor = -1;
    for (const std::string& line : readPieces(preferences)) {
        // A monitor line sets the monitor for the next normal-visuals usage line. That line claims
        // it under its prefix and clears it, so one monitor line serves one window. An offset line
        // only counts once its prefix is already a candidate. For example, "a/m_monitor 1", then
        // "a/m_usage wmgr_usage_normal_visuals", then "a/proj/off_lat_deg -30" gives candidate "a"
        // on monitor 1 with offset -30.
        if (const size_t at = line.find(kMonitorText); at != std::string::npos) {
            currentMonitor =
                static_cast<int>(std::strtol(valueAfter(line, at + std::strlen(kMonitorText)), nullptr, 10));
        } else if (const size_t usage = line.find(kNormalVisualsText); usage != std::string::npos) {
            if (currentMonitor >= 0) {
                // emplace keeps the first window for a repeated prefix.
                candidates.emplace(line.substr(0, usage), Candidate{0.0f, currentMonitor});
                currentMonitor = -1;
            }
        } else if (const size_t offset = line.find(kLateralOffsetText); offset != std::string::npos) {
            const auto it = candidates.find(line.substr(0, offset));
            if (it != candidates.end()) {
                it->second.offset = static_cast<float>(
                    leadingDecimal(valueAfter(line, offset + std::strlen(kLateralOffsetText))));
            }
        }
    }
    NormalVisualsMonitor best;
    for (const auto& [key, candidate] : candidates) {
        // The comparison is strict, so among equal offsets the candidate first in key order wins.
        // For example, offsets of -30, 0 and 30 pick the one at 0.
        if (std::fabs(candidate.offset) < best.offset) {
            best.offset = std::fabs(candidate.offset);
            best.monitor = candidate.monitor;
        }
    }
    return best;
}

const MainMonitorLayout& ReadMonitorLayout() {
    static MainMonitorLayout cached;
    static TimeStamp cachedStamp;
    const std::string path = preferencesPath();
    const TimeStamp stamp = timeStampOf(path);
    // The cache is returned when the path and modification time are unchanged, including a cached
    // invalid result.
    if (stamp == cachedStamp) {
        return cached;
    }
    // The stamp is stored and the layout reset before parsing, so any failure below is cached as
    // invalid until the file changes.
    cachedStamp = stamp;
    cached = MainMonitorLayout{};
    std::string text;
    if (!stamp.written || !readTextFile(path, text)) {
        return cached;
    }
    std::istringstream in(std::move(text));
    const NormalVisualsMonitor chosen = findNormalVisualsMonitor(in);
    // No window in the file uses normal visuals with a monitor.
    if (chosen.monitor < 0) {
        return cached;
    }
    std::map<int, MainMonitorLayout> monitors;
    XPLMGetAllMonitorBoundsGlobal(receiveMonitor, &monitors);
    // If that monitor is not among those X-Plane reports, the layout stays invalid.
    if (const auto it = monitors.find(chosen.monitor); it != monitors.end()) {
        cached = it->second;
        cached.offset = chosen.offset;
        cached.valid = true;
    }
    return cached;
}
