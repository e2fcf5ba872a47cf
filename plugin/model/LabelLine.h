#pragma once
#include "plugin/model/ExpressiveDataref.h"
#include "plugin/model/LabelSegment.h"
#include "plugin/model/RgbColor.h"

#include <string>
#include <vector>

// A bar drawn under a label line, its length from a dataref.
struct Bargraph {
    void reset() { *this = Bargraph(); }

    RgbColor color;
    ExpressiveDataref dataref;
    bool roundedCorners = false;
};

// One line of a key's label, made of segments.
class LabelLine {
  public:
    void reset() { *this = LabelLine(); }

    // The segments' texts, in order, with nothing between them.
    std::string getText();
    // Keeps only the segments without the delete mark; nothing while the line has fewer than two.
    void removeFlaggedSegments();

    int fontIndex = -1;
    int fontColorIndex = 0;
    bool forceColorIndex = false;
    bool deletePending = false; // the editors' delete mark
    bool useBargraph = false;
    // Drawing scratch of the virtual keypads and the Stream Deck.
    float measuredWidth = 0.0f;
    float measuredHeight = 0.0f;
    bool drawn = false;
    Bargraph bargraph;
    std::vector<LabelSegment> segments;
};
