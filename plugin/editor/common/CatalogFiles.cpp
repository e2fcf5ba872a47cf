/*
 * Reads lines of the plain-text name lists: cutting a line down to its leading name, spotting the
 * ground status name in any case, and building DataRefsList from DataRefs.txt. addLine only
 * appends, unsorted; finish sorts and keeps one entry a name, and isDeprecated binary-searches
 * that result, so finish must run before any lookup.
 */
#include "plugin/editor/common/CatalogFiles.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int kFirstVersionWithDeprecations = 12000;
constexpr std::string_view kGroundStatusName = "IPHONE/FLIGHTMODEL/GROUND_STATUS";

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

bool isNameEnd(char c) {
    return c == '\t' || c == ' ';
}

// The text up to its first separator; a test a character (rather than a search of a set for each
// one) keeps a list of 100,000 lines quick.
template <typename IsSeparator> std::string_view cutAtFirst(std::string_view text, IsSeparator isSeparator) {
    // find_if gives the end when no separator is found, so a line without one is returned whole.
    return text.substr(0, static_cast<std::size_t>(std::find_if(text.begin(), text.end(), isSeparator) - text.begin()));
}

bool saysDeprecated(std::string_view line) {
    return line.find("DEPRECATED - DO NOT USE") != std::string_view::npos ||
           line.find("REPLACED - Use the replacement") != std::string_view::npos;
}

bool byName(const DataRefsList::Entry& a, const DataRefsList::Entry& b) {
    return a.name < b.name;
}

} // namespace

std::string_view catalogLineName(std::string_view line) {
    return cutAtFirst(line, [](char c) { return isLineEnd(c) || isNameEnd(c); });
}

bool isGroundStatusName(std::string_view name) {
    return name.size() == kGroundStatusName.size() &&
           std::equal(name.begin(), name.end(), kGroundStatusName.begin(), [](char c, char upper) {
               // Only the tested name is upper-cased; the stored name is already upper case.
               return std::toupper(static_cast<unsigned char>(c)) == static_cast<unsigned char>(upper);
           });
}

void DataRefsList::addLine(std::string_view line, int xplaneVersion) {
    line = cutAtFirst(line, isLineEnd);
    // Lines without a "/" are skipped, so headers and blank lines add nothing.
    if (line.find('/') == std::string_view::npos) {
        return;
    }
    const std::string_view name = cutAtFirst(line, isNameEnd);
    if (!isGroundStatusName(name)) {
        // The deprecation words are looked for anywhere on the line, not only after the name.
        entries_.push_back({names.add(name), xplaneVersion >= kFirstVersionWithDeprecations && saysDeprecated(line)});
    }
}

void DataRefsList::finish() {
    // Stable, so the lines of one name keep their order and the last one can stand for them.
    if (!std::is_sorted(entries_.begin(), entries_.end(), byName)) {
        std::stable_sort(entries_.begin(), entries_.end(), byName);
    }
    auto kept = entries_.begin();
    for (auto at = entries_.begin(); at != entries_.end(); ++at) {
        // Compacts in place keeping the last line of each name. Example: A (not deprecated), A
        // (deprecated), B keeps A (deprecated) and B.
        const bool lastOfItsName = std::next(at) == entries_.end() || std::next(at)->name != at->name;
        if (lastOfItsName) {
            *kept = *at;
            ++kept;
        }
    }
    entries_.erase(kept, entries_.end());
}

bool DataRefsList::isDeprecated(std::string_view name) const {
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), name,
                                        [](const Entry& entry, std::string_view wanted) { return entry.name < wanted; });
    // lower_bound relies on the name order finish leaves; a name absent from the list reads as not
    // deprecated.
    return found != entries_.end() && found->name == name && found->deprecated;
}
