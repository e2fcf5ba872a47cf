/*
 * Applies colour-tab choices to a ColorItem: adding or dropping the second colour, and setting a
 * background image mode, which empties the image references that mode leaves unused.
 */
#include "plugin/editor/keypad/ColorItemActions.h"

void setDualColor(ColorItem& item, bool dual) {
    if (dual && item.colors.size() == 1) {
        // Only a one-colour item gains black; an empty list stays empty.
        item.colors.emplace_back(0, 0, 0);
    } else if (!dual && item.colors.size() > 1) {
        item.colors.erase(item.colors.begin() + 1, item.colors.end());
    }
}

void clearImageReference(ImageReference& image) {
    image.width = 0;
    image.height = 0;
    image.textureId = 0;
    image.UUID.clear();
}

void setBackgroundImageMode(ColorItem& item, int mode) {
    // An out-of-range mode is ignored, and the item keeps its mode and images.
    if (mode < ColorItem::kNoImage || mode > ColorItem::kTwoImages) {
        return;
    }
    item.backgroundImageMode = mode;
    if (mode == ColorItem::kNoImage) {
        clearImageReference(item.imageReference);
    }
    if (mode != ColorItem::kTwoImages) {
        clearImageReference(item.flashingImageReference);
    }
}
