#pragma once
#include "plugin/model/ExpressiveDataref.h"
#include "plugin/model/RgbColor.h"

#include <string>

// One piece of a label line: fixed text, a custom string, the number being typed, a formatted
// dataref value or bytes of a byte-array dataref. Its text is rebuilt from live values each
// time it is asked for.
class LabelSegment {
  public:
    enum Type { kText = 0, kCustomString = 1, kNumericBuffer = 2, kNumericData = 3, kSubstring = 4 };
    static constexpr int kTypeCount = 5;

    LabelSegment();
    void reset() { *this = LabelSegment(); }

    std::string getText();
    void setText(const std::string& text) { Text = text; }

    int type = kText;
    // The printf text in front of the conversion letter, which Numeric Data appends ("d" with
    // Use As Integer, else "f"); it goes through the safe formatter.
    std::string Format;
    float multiplier = 1.0f;
    int customStringIndex = 0;
    bool deletePending = false; // the editors' delete mark, acted on after the list is drawn
    ExpressiveDataref dataref;
    bool useAsInteger = false;
    int substringStartIndex = 0;
    int substringEndIndex = 0;
    ColorList overRideColor; // two white colours after a reset
    bool forceColor = false;
    int fontIndex = -1;
    float measuredWidth = 0.0f; // drawing scratch
    std::string Text;

  private:
    std::string numericDataText();
    std::string substringText();
};

// The display names of the five types, in type order.
const char* const* getSegmentTypeNames(int& count);
