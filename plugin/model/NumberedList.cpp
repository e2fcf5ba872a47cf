/*
 * The constructor parses each member name with parsePosition, keeps those within the largest
 * index, sorts them, lets dropEntriesPastGaps cut the tail, and builds one warning when anything
 * was left out. Lookups binary-search the sorted entries. Each cut list bumps a per-thread counter
 * that a ListCutWatch copies when made, so anyCut compares against it.
 */
#include "plugin/model/NumberedList.h"

#include <algorithm>
#include <limits>

namespace {

// Absent positions get this by reference, so it must outlive callers; a default json is null.
const nlohmann::json& nullValue() {
    static const nlohmann::json value;
    return value;
}

thread_local std::size_t listsCut = 0;

} // namespace

bool NumberedList::parsePosition(const std::string& name, std::size_t& index) {
    if (name.empty() || (name.size() > 1 && name[0] == '0'))
        return false;
    std::size_t value = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return false;
        const std::size_t digit = static_cast<std::size_t>(c - '0');
        const std::size_t largest = std::numeric_limits<std::size_t>::max();
        // Saturates instead of wrapping, so a huge name still counts as past any largest index.
        value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
    }
    index = value;
    return true;
}

NumberedList::NumberedList(const nlohmann::json& list, const std::string& name, std::size_t largestIndex,
                           std::size_t largestGaps) {
    if (!list.is_object())
        return;
    std::string largestIgnored;
    std::size_t largestIgnoredIndex = 0;
    for (auto member = list.begin(); member != list.end(); ++member) {
        std::size_t index = 0;
        if (!parsePosition(member.key(), index))
            continue;
        if (index > largestIndex) {
            // Keeps the largest ignored name's text: "100000" and "250000" with the default bound
            // report "250000".
            if (largestIgnored.empty() || index > largestIgnoredIndex) {
                largestIgnored = member.key();
                largestIgnoredIndex = index;
            }
            continue;
        }
        present.push_back(Entry{index, &member.value()});
    }
    std::sort(present.begin(), present.end(),
              [](const Entry& a, const Entry& b) { return a.index < b.index; });
    std::size_t largestDropped = 0;
    // With no gap cut the result is the maximum, so keptUpTo equals largestIndex and no gap
    // warning is added.
    const std::size_t keptUpTo = std::min(largestIndex, dropEntriesPastGaps(largestGaps, largestDropped));
    if (largestIgnored.empty() && keptUpTo < largestIndex)
        largestIgnored = std::to_string(largestDropped);
    if (!largestIgnored.empty()) {
        ++listsCut;
        warning = "[WARNING] Entries of \"" + name + "\" above position " + std::to_string(keptUpTo) +
                  " were ignored (largest: " + largestIgnored + ")\n";
    }
}

std::size_t NumberedList::dropEntriesPastGaps(std::size_t largestGaps, std::size_t& largestDropped) {
    // Entry k, in order, has index - k positions missing before it.
    for (std::size_t k = 0; k < present.size(); ++k) {
        // Positions are distinct and sorted, so index >= k. Example, positions 0, 1, 5 with bound
        // 2: at k = 2 three are missing, so 5 is dropped and 1 returned.
        if (present[k].index - k > largestGaps) {
            largestDropped = present.back().index;
            present.resize(k);
            return k == 0 ? largestGaps : present.back().index;
        }
    }
    return std::numeric_limits<std::size_t>::max();
}

const nlohmann::json& NumberedList::at(std::size_t position) const {
    const auto found = std::lower_bound(present.begin(), present.end(), position,
                                        [](const Entry& entry, std::size_t p) { return entry.index < p; });
    if (found == present.end() || found->index != position)
        return nullValue();
    return *found->value;
}

ListCutWatch::ListCutWatch() : cutsBefore(listsCut) {}

bool ListCutWatch::anyCut() const {
    return listsCut != cutsBefore;
}
