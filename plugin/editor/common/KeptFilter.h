#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The rows of a long list whose upper-case names hold the upper-case filter, kept between frames:
// worked out again only when the filter, the list or its generation changes, and from the last
// rows when the filter only grew (every row that holds the longer text holds the shorter one).
class KeptFilter {
  public:
    // upperName(source[i]) gives row i's upper-case name. Answers the indexes of the rows.
    template <typename Source, typename UpperName>
    const std::vector<uint32_t>& rows(const Source& source, UpperName&& upperName, const std::string& filter,
                                      uint64_t generation, bool listChangesEveryFrame) {
        const std::string upperFilter = upperText(filter);
        const bool sameList =
            generation == keptGeneration && source.size() == keptSize && !listChangesEveryFrame;
        if (sameList && upperFilter == keptFilter && valid) {
            return matches;
        }
        const bool narrowing = sameList && valid && upperFilter.find(keptFilter) != std::string::npos;
        std::vector<uint32_t> narrowed;
        if (narrowing) {
            for (uint32_t row : matches) {
                if (upperName(source[row]).find(upperFilter) != std::string::npos) {
                    narrowed.push_back(row);
                }
            }
        } else {
            narrowed.reserve(source.size());
            for (size_t row = 0; row < source.size(); ++row) {
                if (upperName(source[row]).find(upperFilter) != std::string::npos) {
                    narrowed.push_back(static_cast<uint32_t>(row));
                }
            }
        }
        matches.swap(narrowed);
        keptFilter = upperFilter;
        keptGeneration = generation;
        keptSize = source.size();
        valid = true;
        return matches;
    }

    void forget() { valid = false; }

  private:
    static std::string upperText(const std::string& text);

    std::vector<uint32_t> matches;
    std::string keptFilter;
    uint64_t keptGeneration = 0;
    size_t keptSize = 0;
    bool valid = false;
};
