#pragma once
#include "plugin/base/TextFileReader.h"

#include <string>
#include <string_view>

// Each line of a file read in pieces, without its line feed, as std::getline gives them: a last
// line without a line feed counts, nothing after a last line feed does. A line is a view into the
// reader's piece, valid during the call; only a line that spans two pieces is put together in a
// buffer of its own.
template <typename EachLine> void forEachLine(TextFileReader& file, EachLine&& each) {
    std::string spanning;
    bool inSpanningLine = false;
    for (std::string_view piece = file.nextPiece(); !piece.empty(); piece = file.nextPiece()) {
        for (std::size_t end = piece.find('\n'); end != std::string_view::npos; end = piece.find('\n')) {
            if (inSpanningLine) {
                spanning.append(piece.data(), end);
                each(std::string_view(spanning));
                spanning.clear();
                inSpanningLine = false;
            } else {
                each(piece.substr(0, end));
            }
            piece.remove_prefix(end + 1);
        }
        if (!piece.empty()) {
            spanning.append(piece.data(), piece.size());
            inSpanningLine = true;
        }
    }
    if (inSpanningLine) {
        each(std::string_view(spanning));
    }
}
