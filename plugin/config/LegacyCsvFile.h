#pragma once
#include <cstddef>
#include <string>
#include <vector>

// A legacy CSV file read line by line, however long a line is: each line ends at its first
// carriage return or line feed (CR, LF and CRLF all end a line), and a line that is not valid UTF-8 is read as Windows-1252 (the
// files come from Windows spreadsheets) and handed on as UTF-8; a byte-order mark in front of the
// first line is skipped. Lines count from 1, every line of the file counted.
class LegacyCsvFile {
  public:
    // False when the file cannot be read as a text file (readTextFile's rules and log lines).
    bool open(const std::string& path);
    // The text of a file read elsewhere, read as the file would be.
    void openText(std::string text);
    // False at the end of the file.
    bool nextLine(std::string& line);
    int lineNumber() const { return number; }

  private:
    std::string text;
    std::size_t next = 0; // where the next line starts
    int number = 0;
};

// Every comma separates: no quoting, empty fields between commas, one field without a comma.
std::vector<std::string> splitCsvFields(const std::string& line);
