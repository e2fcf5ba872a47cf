/*
 * Joins a label line's segment texts and drops the segments marked for deletion; a lone marked
 * segment is kept.
 */
#include "plugin/model/LabelLine.h"

#include <algorithm>

std::string LabelLine::getText() {
    std::string text;
    for (LabelSegment& segment : segments) {
        text += segment.getText();
    }
    return text;
}

void LabelLine::removeFlaggedSegments() {
    if (segments.size() < 2) {
        return;
    }
    segments.erase(std::remove_if(segments.begin(), segments.end(),
                                  [](const LabelSegment& segment) { return segment.deletePending; }),
                   segments.end());
}
