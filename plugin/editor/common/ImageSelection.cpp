/*
 * Turns the store's map of image folders into what the image selector offers, without drawing. The
 * folder combo lists "All" first and then each map key, so index 0 means every folder and index k
 * means the k-th key in the map's sorted order. listSelectableImages walks the map with that same
 * numbering, filters and de-duplicates by upper-case name, then sorts. selectImageInto passes a
 * clicked file to registerImage and copies the entry found under the returned key onto the target.
 */
#include "plugin/editor/common/ImageSelection.h"

#include "plugin/base/Utilities.h"
#include "plugin/config/ImageStore.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <algorithm>
#include <set>

namespace {

constexpr float kImageCellWidth = 125.0f;

// The filter arrives already upper-cased, and an empty filter keeps every image. The names set is
// shared across folders, so a name met in an earlier folder suppresses later images with the same
// upper-case name.
void addFolderImages(std::vector<const ImageReference*>& shown, std::set<std::string>& names,
                     const std::vector<ImageReference>& images, const std::string& filter) {
    for (const ImageReference& image : images) {
        if (!filter.empty() && image.upperName.find(filter) == std::string::npos) {
            continue;
        }
        if (names.insert(image.upperName).second) {
            shown.push_back(&image);
        }
    }
}

} // namespace

std::vector<std::string>
imageFolderChoices(const std::map<std::string, std::vector<ImageReference>>& folders) {
    std::vector<std::string> choices{"All"};
    for (const auto& folder : folders) {
        choices.push_back(folder.first);
    }
    return choices;
}

int imageFolderWithin(int folderIndex, const std::map<std::string, std::vector<ImageReference>>& folders) {
    // The upper bound is inclusive because "All" takes index 0. With 3 folders, indexes 0 to 3
    // stand as they are, while 4 or -1 become 0.
    return folderIndex >= 0 && folderIndex <= static_cast<int>(folders.size()) ? folderIndex : 0;
}

std::vector<const ImageReference*>
listSelectableImages(const std::map<std::string, std::vector<ImageReference>>& folders, int folderIndex,
                     const std::string& filter) {
    const std::string upperFilter = toUpperString(filter.c_str());
    const int chosen = imageFolderWithin(folderIndex, folders);
    std::vector<const ImageReference*> shown;
    std::set<std::string> names;
    int index = 1;
    for (const auto& folder : folders) {
        if (chosen == 0 || chosen == index) {
            addFolderImages(shown, names, folder.second, upperFilter);
        }
        ++index;
    }
    // Names are unique after de-duplication, so the order is fully decided by upperName. The
    // pointers refer into the map's vectors and stay usable only while those vectors are
    // unchanged.
    std::stable_sort(shown.begin(), shown.end(), [](const ImageReference* a, const ImageReference* b) {
        return a->upperName < b->upperName;
    });
    return shown;
}

int imageColumnCount(float regionWidth) {
    // For example, 400 pixels gives 3 columns (3.2 truncated), and 100 pixels gives 0, which is
    // raised to 1.
    return std::max(1, static_cast<int>(regionWidth / kImageCellWidth));
}

void selectImageInto(KeyPadConfigurationManager& manager, const ImageReference& file,
                     ImageReference& target) {
    const std::string key = registerImage(manager, file);
    const ImageReference* cached = manager.findImage(key);
    // An empty key, or a key that does not lead to a cached entry, leaves every field of the
    // target untouched.
    if (key.empty() || cached == nullptr) {
        return;
    }
    target.width = cached->width;
    target.height = cached->height;
    target.textureId = cached->textureId;
    target.Name = cached->Name;
    target.upperName = cached->upperName;
    target.UUID = key;
    target.Path = cached->Path;
    target.Base64.clear();
}
