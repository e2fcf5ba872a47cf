#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

// The shared reader of numbered JSON lists: an object whose member names are positions in
// decimal ("0", "1", ..., no sign, no leading zeros). Members are taken in the numeric order of
// their names, so "10" follows "9"; other names are ignored. Positions above the largest accepted
// index are ignored, and so are those after the list's gaps pass the largest gap count; both are
// reported once, naming the list. A value that is not an object is an empty list. The reader
// points into the JSON value, which must outlive it.
class NumberedList {
  public:
    // Far above any list the editors build, which they write without gaps.
    static constexpr std::size_t kDefaultLargestIndex = 99999;
    // A list read position by position makes a default item for each missing one: a file's gaps
    // cost at most this many items a list, whatever its positions.
    static constexpr std::size_t kDefaultLargestGaps = 999;

    struct Entry {
        std::size_t index;
        const nlohmann::json* value;
    };

    // name: what the report calls the list, e.g. its member's name "FORMULAS".
    NumberedList(const nlohmann::json& list, const std::string& name,
                 std::size_t largestIndex = kDefaultLargestIndex,
                 std::size_t largestGaps = kDefaultLargestGaps);

    // The members present, in numeric order (for lists read member by member).
    const std::vector<Entry>& entries() const { return present; }

    // Largest present position + 1 (for lists read position by position, gaps included).
    std::size_t positionCount() const { return present.empty() ? 0 : present.back().index + 1; }

    // The member at a position, or JSON null when that position has none.
    const nlohmann::json& at(std::size_t position) const;

    // "" or one "[WARNING] ...\n" line naming the list and its ignored positions.
    const std::string& report() const { return warning; }

    // True when the name is a position in decimal; the value is then stored in index (saturated).
    static bool parsePosition(const std::string& name, std::size_t& index);

  private:
    // Drops the entries after the gaps pass the bound; the position kept last, else none.
    std::size_t dropEntriesPastGaps(std::size_t largestGaps, std::size_t& largestDropped);

    std::vector<Entry> present;
    std::string warning;
};

// Whether a list was cut (see above) on this thread while the watch lived: a file read so was not
// read whole, and its load keeps it from being written over as for a read that ended early.
class ListCutWatch {
  public:
    ListCutWatch();
    bool anyCut() const;

  private:
    std::size_t cutsBefore;
};
