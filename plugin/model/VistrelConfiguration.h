#pragma once
#include <map>
#include <string>
#include <vector>

// The camera plugin's file of views that a configuration carries: the lines as read (line 0 is
// the header), split into rows and grouped by category (field 0). Rows and categories always
// follow the lines.
class VistrelConfiguration {
  public:
    static constexpr int kDefaultMaxCategoryNameLength = 30;

    void reset() { *this = VistrelConfiguration(); }
    // Rebuilds the rows, categories and counts from the lines: each non-blank line, trimmed and
    // whole, split at "," into at most 71 fields.
    void parseLines();
    // The longest category name of rows 1 on, in characters.
    int longestCategoryLength() const;

    std::string Comments;
    std::vector<std::string> rawLines;
    std::vector<std::vector<std::string>> rows;
    std::map<std::string, std::vector<std::size_t>> categories; // row numbers by category
    int categoryCount = 0;
    int longestCategory = 0;
    int maxCategoryNameLength = kDefaultMaxCategoryNameLength;
    int viewIdCount = 0;
};
