#pragma once
#include <vector>

// Where items go on a line, measured in the region they are drawn in (a child region, a column,
// a popup), never in the outer window: what is placed by these fits what the user can see.
// Main thread only, while a window builds its frame.

// The width ImGui gives a button with this label ("##" and after it hidden) in the current font.
float buttonWidth(const char* label);
// The width of a field of this item width with its label to the right.
float labelledItemWidth(float itemWidth, const char* label);
// The width of a check box or radio button with this label.
float checkBoxWidth(const char* label);
// The width of QntImWindow::HelpTip's "(?)".
float helpTipWidth();

// Moves the cursor so that items of these widths, side by side with the style's spacing between
// them, end at the right edge of the region: on the line of the previous item when sameLine is
// true (right of it when the line is too short), else on a new line.
void placeAtRight(const std::vector<float>& itemWidths, bool sameLine = true);
// The region's right edge, in the x that SameLine counts from the region's left.
float regionRightEdge();
// The next item on the line of the previous one at x (as regionRightEdge counts), or right of the
// previous item when that would overlap it.
void sameLineAt(float x);
// The next item on the line of the previous one when it fits before the region's right edge,
// else on the next line.
void sameLineIfFits(float itemWidth);
