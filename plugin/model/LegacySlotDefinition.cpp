/*
 * Splits a semicolon-separated dataref list, dropping all white space, and binds entry i to
 * bindings[i] in order, stopping at the first error.
 */
#include "plugin/model/LegacySlotDefinition.h"

#include <cctype>
#include <cstddef>
#include <vector>

namespace {

std::vector<std::string> datarefEntries(const std::string& text) {
    // Starts with one entry, so empty text still gives one (empty) entry for the primary. "a;"
    // gives a trailing empty entry.
    std::vector<std::string> entries(1);
    for (char c : text) {
        if (c == ';') {
            entries.emplace_back();
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            entries.back() += c;
        }
    }
    return entries;
}

} // namespace

std::string LegacySlotDefinition::bindDatarefList(const std::string& text) {
    const std::vector<std::string> entries = datarefEntries(text);
    if (entries.size() > bindings.size()) {
        return std::to_string(entries.size()) + " datarefs were specified by only " +
               std::to_string(bindings.size()) + " are allowed";
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // i > 0: only the slaves must be writable.
        const std::string error = bindings[i].bind(entries[i], i > 0);
        if (!error.empty()) {
            return error;
        }
    }
    return std::string();
}
