#pragma once
#include "plugin/model/ImageReference.h"

#include <map>
#include <string>
#include <vector>

class KeyPadConfigurationManager;

// The image selector's choices, without drawing: shared by every editor. Main thread only.

// "All", then every folder of the image files in the store's order.
std::vector<std::string>
imageFolderChoices(const std::map<std::string, std::vector<ImageReference>>& folders);
// The folder index kept inside the choices: 0 ("All") when beyond them.
int imageFolderWithin(int folderIndex, const std::map<std::string, std::vector<ImageReference>>& folders);
// The images of the chosen folder (0: all folders) ordered by upper-case name, each upper-case
// name once (the first found in folder order), only those whose upper-case name contains the
// filter read in upper case.
std::vector<const ImageReference*>
listSelectableImages(const std::map<std::string, std::vector<ImageReference>>& folders, int folderIndex,
                     const std::string& filter);
// Whole 125-pixel columns that fit the width, at least one.
int imageColumnCount(float regionWidth);
// The clicked image registered in the store and bound to the target (size, texture, names, cache
// key, path) without a Base64 copy; the target stays as it was when the image cannot register.
void selectImageInto(KeyPadConfigurationManager& manager, const ImageReference& file, ImageReference& target);
