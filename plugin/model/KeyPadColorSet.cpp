/*
 * Chooses a key's colours and background images from an ordered list of colour items, each with a
 * logic test; the first item whose test passes wins. After loading, resolveImageReferences binds
 * each item's image references to the manager's image cache and counts their uses.
 * collectImageReferences gathers, by UUID, the cached images the items refer to.
 */
#include "plugin/model/KeyPadColorSet.h"

#include "plugin/base/Logging.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/model/NewDataRef.h"

namespace {

bool isBound(const NewDataRef* dataref) {
    return dataref != nullptr && dataref->isValid();
}

// Binds one reference to its cached image; false when the store has none.
bool bindToCache(ImageReference& reference) {
    ImageReference* cached = KeyPadConfigurationManager::getInstance()->findImage(reference.UUID);
    if (cached == nullptr) {
        return false;
    }
    // The reference takes the cached record whole, then drops its Base64 text, which stays only in
    // the store; the cached entry counts one more use.
    reference = *cached;
    reference.Base64.clear();
    ++cached->useCount;
    return true;
}

std::string resolveReference(ImageReference& reference) {
    // An empty UUID means no image and gives no error.
    if (reference.UUID.empty() || bindToCache(reference)) {
        return std::string();
    }
    return "[ERROR] Unable to find image reference in cache: " + reference.UUID;
}

void collectReference(const ImageReference& reference, std::map<std::string, ImageReference>& images) {
    if (reference.UUID.empty() || images.count(reference.UUID) != 0) {
        return;
    }
    // Read straight from the cache map; a UUID not there is logged and left out.
    const auto& cache = KeyPadConfigurationManager::getInstance()->cachedImages;
    const auto found = cache.find(reference.UUID);
    if (found == cache.end()) {
        logMessage("[ERROR] Unable to match image reference: %s\n", reference.UUID.c_str());
        return;
    }
    images[reference.UUID] = found->second;
}

} // namespace

void KeyPadColorSet::addPendingItem() {
    if (addPending) {
        ColorItem item;
        setNewItemTest(item.test, items.empty(), "1");
        item.colors.emplace_back();
        item.colors.back().setHex(defaultColor);
        appendSelected(std::move(item));
    }
    addPending = false;
}

void KeyPadColorSet::reset() {
    clearItems();
    defaultColor = "000000";
}

bool KeyPadColorSet::getColor(NewDataRef* dataref, int& red, int& green, int& blue, bool blinkPhase) {
    // With no bound dataref the tests are not evaluated, so the first item wins; an item without a
    // compare value always matches.
    const bool bound = isBound(dataref);
    for (ColorItem& item : items) {
        if (bound && item.test.hasCompareValue() && !item.test.evaluate(dataref)) {
            continue;
        }
        // No colours gives black; two colours alternate with blinkPhase, the second one shown in
        // the blink phase.
        if (item.colors.empty()) {
            red = green = blue = 0;
        } else if (item.colors.size() == 1) {
            item.colors[0].getRgb(red, green, blue);
        } else if (item.colors.size() == 2) {
            item.colors[blinkPhase ? 1 : 0].getRgb(red, green, blue);
        }
        return true;
    }
    return false;
}

void KeyPadColorSet::getColors(NewDataRef* dataref, ColorList& colors) {
    colors.clear();
    for (ColorItem& item : items) {
        // Unlike getColor, tests run even with an unbound dataref; with no match, colors stays
        // empty.
        if (!item.test.hasCompareValue() || item.test.evaluate(dataref)) {
            colors = item.colors;
            return;
        }
    }
}

const ImageReference* KeyPadColorSet::findBackgroundImage(NewDataRef* dataref, bool blinkPhase) {
    for (ColorItem& item : items) {
        if (item.backgroundImageMode == ColorItem::kNoImage || !item.test.evaluate(dataref)) {
            continue;
        }
        // kOneImage always shows imageReference; any other mode shows the flashing image during
        // the blink phase.
        const bool flashing = item.backgroundImageMode != ColorItem::kOneImage && blinkPhase;
        return flashing ? &item.flashingImageReference : &item.imageReference;
    }
    return nullptr;
}

bool KeyPadColorSet::getBackgroundImage(NewDataRef* dataref, ImageReference& image, bool blinkPhase) {
    const ImageReference* found = findBackgroundImage(dataref, blinkPhase);
    if (found == nullptr) {
        // Only the texture number is cleared, and 0 means no texture; the other fields keep what
        // they held.
        image.textureId = 0;
        return false;
    }
    image = *found;
    return true;
}

std::string KeyPadColorSet::resolveImageReferences() {
    std::string errors;
    for (ColorItem& item : items) {
        // An item whose first image has no UUID is skipped whole, its flashing image included.
        if (item.backgroundImageMode == ColorItem::kNoImage || item.imageReference.UUID.empty()) {
            continue;
        }
        errors += resolveReference(item.imageReference);
        if (item.backgroundImageMode == ColorItem::kTwoImages) {
            errors += resolveReference(item.flashingImageReference);
        }
    }
    return errors;
}

void KeyPadColorSet::collectImageReferences(std::map<std::string, ImageReference>& images) const {
    for (const ColorItem& item : items) {
        if (item.backgroundImageMode != ColorItem::kOneImage &&
            item.backgroundImageMode != ColorItem::kTwoImages) {
            continue;
        }
        collectReference(item.imageReference, images);
        if (item.backgroundImageMode == ColorItem::kTwoImages) {
            collectReference(item.flashingImageReference, images);
        }
    }
}
