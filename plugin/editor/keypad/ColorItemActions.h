#pragma once
#include "plugin/model/KeyPadColorSet.h"

// What the colour tabs do to a colour item, without drawing. Main thread only.

// "Dual Color": ticking appends a black second colour, unticking drops the second colour.
void setDualColor(ColorItem& item, bool dual);
// "Background Image Mode": "None" clears both images, "Single" the flashing one; a mode outside
// 0..2 is stored as chosen only by the user, so this takes 0..2 only.
void setBackgroundImageMode(ColorItem& item, int mode);
// An image reference emptied of its image: size, texture number and cache key.
void clearImageReference(ImageReference& image);
