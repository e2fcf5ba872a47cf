/*
 * Keeps an in-memory list of navaids, which reset seeds from a small built-in table. A navaid's
 * ref is its index in the list: add appends and returns the new index, and first and next walk the
 * refs in order. find filters by a type mask, case-insensitive name and id fragments and an exact
 * frequency. It returns the last match, or the nearest match by great-circle angle when it is
 * given a position.
 */
#include "xpsim/NavDatabase.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace xpsim {
namespace {

// Built once; reset copies it, so add and clear never change the table itself.
const std::vector<NavAid>& builtInTable() {
    static const std::vector<NavAid> table = {
        {xplm_Nav_Airport, 47.4490f, -122.3093f, 131.0f, 0, 0.0f, "KSEA", "Seattle Tacoma Intl", true},
        {xplm_Nav_Airport, 47.5300f, -122.3019f, 6.0f, 0, 0.0f, "KBFI", "Boeing Field King Co Intl", true},
        {xplm_Nav_Airport, 47.9063f, -122.2816f, 185.0f, 0, 0.0f, "KPAE", "Snohomish Co Paine Fld", true},
        {xplm_Nav_Airport, 37.6189f, -122.3750f, 4.0f, 0, 0.0f, "KSFO", "San Francisco Intl", true},
        {xplm_Nav_Airport, 42.3643f, -71.0052f, 6.0f, 0, 0.0f, "KBOS", "Boston Logan Intl", true},
        {xplm_Nav_Airport, 52.3086f, 4.7639f, -3.0f, 0, 0.0f, "EHAM", "Amsterdam Schiphol", true},
        {xplm_Nav_Airport, 51.4706f, -0.4619f, 25.0f, 0, 0.0f, "EGLL", "London Heathrow", true},
        {xplm_Nav_VOR, 47.4354f, -122.3097f, 107.0f, 11680, 20.0f, "SEA", "Seattle VORTAC", true},
        {xplm_Nav_VOR, 47.9199f, -122.2781f, 177.0f, 11020, 19.0f, "PAE", "Paine VOR-DME", true},
        {xplm_Nav_VOR, 42.3574f, -70.9897f, 5.0f, 11270, 16.0f, "BOS", "Boston VOR-DME", true},
        {xplm_Nav_VOR, 37.6195f, -122.3737f, 3.0f, 11580, 17.0f, "SFO", "San Francisco VOR-DME", true},
        {xplm_Nav_DME, 47.4354f, -122.3097f, 107.0f, 11680, 0.0f, "SEA", "Seattle VORTAC DME", true},
        {xplm_Nav_NDB, 47.5411f, -122.3080f, 10.0f, 362, 0.0f, "BF", "Nolla NDB", true},
        {xplm_Nav_NDB, 47.2536f, -122.4455f, 90.0f, 389, 0.0f, "TC", "Tacoma Narrows NDB", true},
        {xplm_Nav_NDB, 52.3310f, 4.7310f, 0.0f, 387, 0.0f, "SPL", "Schiphol NDB", true},
        {xplm_Nav_Fix, 47.6322f, -122.3190f, 0.0f, 0, 0.0f, "ELMAA", "ELMAA", true},
        {xplm_Nav_Fix, 47.2010f, -122.3151f, 0.0f, 0, 0.0f, "HAROB", "HAROB", true},
    };
    return table;
}

// A null fragment matches everything, which is how find treats an omitted filter; an empty
// fragment matches too. The scan compares upper-cased bytes at each start, e.g. "tac" matches
// "Seattle Tacoma Intl".
bool containsIgnoringCase(const std::string& text, const char* fragment) {
    if (fragment == nullptr) {
        return true;
    }
    const std::string needle(fragment);
    if (needle.size() > text.size()) {
        return false;
    }
    for (size_t start = 0; start + needle.size() <= text.size(); ++start) {
        size_t i = 0;
        while (i < needle.size() && std::toupper(static_cast<unsigned char>(text[start + i])) ==
                                        std::toupper(static_cast<unsigned char>(needle[i]))) {
            ++i;
        }
        if (i == needle.size()) {
            return true;
        }
    }
    return false;
}

// Haversine formula: returns the central angle in radians between two points given in degrees.
// Clamping 1 - a at zero keeps rounding from passing a negative value to sqrt. find only compares
// these angles, so no Earth radius is needed.
double distanceRadians(double lat1, double lon1, double lat2, double lon2) {
    constexpr double toRadians = 3.14159265358979323846 / 180.0;
    const double dLat = (lat2 - lat1) * toRadians;
    const double dLon = (lon2 - lon1) * toRadians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(lat1 * toRadians) *
                                                                   std::cos(lat2 * toRadians) *
                                                                   std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2.0 * std::atan2(std::sqrt(a), std::sqrt(std::max(0.0, 1.0 - a)));
}

} // namespace

// Drops added entries, so refs handed out earlier may then point at other navaids or nothing.
void NavDatabase::reset() {
    entries_ = builtInTable();
}

void NavDatabase::clear() {
    entries_.clear();
}

// Entries are only ever appended, so a ref stays valid until reset or clear.
XPLMNavRef NavDatabase::add(const NavAid& navaid) {
    entries_.push_back(navaid);
    return static_cast<XPLMNavRef>(entries_.size()) - 1;
}

const NavAid* NavDatabase::get(XPLMNavRef ref) const {
    if (ref < 0 || ref >= static_cast<XPLMNavRef>(entries_.size())) {
        return nullptr;
    }
    return &entries_[static_cast<size_t>(ref)];
}

XPLMNavRef NavDatabase::first() const {
    return entries_.empty() ? XPLM_NAV_NOT_FOUND : 0;
}

// Returns XPLM_NAV_NOT_FOUND both after the last entry and for an invalid ref.
XPLMNavRef NavDatabase::next(XPLMNavRef ref) const {
    return get(ref) != nullptr && get(ref + 1) != nullptr ? ref + 1 : XPLM_NAV_NOT_FOUND;
}

XPLMNavRef NavDatabase::firstOfType(XPLMNavType type) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].type == type) {
            return static_cast<XPLMNavRef>(i);
        }
    }
    return XPLM_NAV_NOT_FOUND;
}

// i runs one past the index being checked, so the unsigned count stops at zero instead of
// wrapping.
XPLMNavRef NavDatabase::lastOfType(XPLMNavType type) const {
    for (size_t i = entries_.size(); i > 0; --i) {
        if (entries_[i - 1].type == type) {
            return static_cast<XPLMNavRef>(i - 1);
        }
    }
    return XPLM_NAV_NOT_FOUND;
}

// A null pointer means no filter, and a position needs both latitude and longitude. Without a
// position, found is overwritten on each match, so the last match wins. With one, the strict
// less-than keeps the earliest of equally near entries: id "SEA" with types VOR|DME at any
// position returns the VOR, which shares the DME's coordinates and comes first.
XPLMNavRef NavDatabase::find(const char* nameFragment, const char* idFragment, const float* latitude,
                             const float* longitude, const int* frequency, XPLMNavType types) const {
    const bool nearest = latitude != nullptr && longitude != nullptr;
    XPLMNavRef found = XPLM_NAV_NOT_FOUND;
    double best = std::numeric_limits<double>::max();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const NavAid& entry = entries_[i];
        // types is a bit mask, so one call can accept several kinds; "KSEA" also contains "SEA"
        // but is dropped here when airports aren't in the mask.
        if ((entry.type & types) == 0 || !containsIgnoringCase(entry.name, nameFragment) ||
            !containsIgnoringCase(entry.id, idFragment) ||
            (frequency != nullptr && entry.frequency != *frequency)) {
            continue;
        }
        if (!nearest) {
            found = static_cast<XPLMNavRef>(i);
            continue;
        }
        const double distance = distanceRadians(*latitude, *longitude, entry.latitude, entry.longitude);
        if (distance < best) {
            best = distance;
            found = static_cast<XPLMNavRef>(i);
        }
    }
    return found;
}

} // namespace xpsim
