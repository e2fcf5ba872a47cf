#include "plugin/editor/common/KeyPadUtilities.h"

#include "plugin/model/ImageReference.h"

void KeyPadUtilities::drawImageSelector(ImageReference& image) {
    (void)image;
}
