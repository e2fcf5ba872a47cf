/*
 * Draws the image picker that binds an ImageReference to an image from the configuration manager's
 * folders. Each frame, it first clamps the remembered folder index, because a rescan can leave
 * fewer folders than before. It then draws the folder combo, the upper-case name filter and the
 * rescan button. Below these sits a scrolling grid of image buttons listed by
 * listSelectableImages. A click is only remembered during the loop and is applied through
 * selectImageInto after the columns are closed.
 */
#include "plugin/editor/common/KeyPadUtilities.h"

#include "plugin/config/ImageStore.h"
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/ImageSelection.h"
#include "plugin/editor/common/IndexCombo.h"
#include "plugin/editor/common/LimitedInput.h"
#include "plugin/editor/common/Utf8Text.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr std::size_t kImageFilterLimit = 499;
constexpr float kSelectorImageButtonSize = 100.0f;

std::string selectorImageTooltip(const ImageReference& image) {
    return validUtf8(image.Name) + " (" + std::to_string(image.width) + " X " + std::to_string(image.height) +
           ")";
}

// The grid's child window holding one row of image buttons, with its padding and border.
float oneRowOfImagesHeight() {
    // With Dear ImGui's default style (frame padding 3, window padding 8, item spacing 4), this
    // comes to 100 + 6 + 16 + 4 = 126 pixels.
    const ImGuiStyle& style = ImGui::GetStyle();
    return kSelectorImageButtonSize + 2.0f * style.FramePadding.y + 2.0f * style.WindowPadding.y +
           style.ItemSpacing.y;
}

} // namespace

void KeyPadUtilities::drawImageSelector(ImageReference& image) {
    KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
    // The folder combo's own value is ignored; only `picked` is written back, and only when the
    // user chooses an entry.
    imageFolderIndex = imageFolderWithin(imageFolderIndex, manager.imageFilesByFolder);
    ImGui::SetNextItemWidth(300.0f);
    int picked = 0;
    if (drawIndexCombo("Folder", imageFolderIndex, imageFolderChoices(manager.imageFilesByFolder), picked)) {
        imageFolderIndex = picked;
    }
    ImGui::TextUnformatted("*** Click on an Image to select it ***");
    ImGui::SetNextItemWidth(200.0f);
    // The CharsUppercase flag makes typed letters upper case, matching the upper-case names that
    // listSelectableImages compares against.
    inputTextWithTypingLimit("Image Name Filter", imageNameFilter, kImageFilterLimit,
                             ImGuiInputTextFlags_CharsUppercase);
    if (ImGui::Button("Reload Image Folder")) {
        scanImageFolder(manager);
    }
    ImGui::SameLine();
    drawHelpMarker(
        "This will scan the Tovenal/images folder for any new or deleted image files.\n\nNote: This can "
        "take some time depending on how many images there are.");
    ImGui::NewLine();
    // However little room a preview above leaves, one row of pictures shows; the window scrolls.
    const ImVec2 region(ImGui::GetWindowWidth() - 20.0f,
                        std::max(ImGui::GetContentRegionAvail().y - 10.0f, oneRowOfImagesHeight()));
    if (ImGui::BeginChild("SelectImage", region, true)) {
        const auto images =
            listSelectableImages(manager.imageFilesByFolder, imageFolderIndex, imageNameFilter);
        // The column count is measured inside the child, using the same 125-pixel cells as
        // imageColumnCount.
        ImGui::Columns(imageColumnCount(ImGui::GetContentRegionAvail().x), "imagecolumns", false);
        const ImageReference* clicked = nullptr;
        int cell = 0;
        for (const ImageReference* shown : images) {
            // The running cell number gives each button its own ID scope, so images sharing a
            // texture do not collide.
            ImGui::PushID(cell++);
            // The texture id is widened to intptr_t before being turned into ImTextureID, because
            // ImTextureID is a pointer type.
            if (ImGui::ImageButton(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(shown->textureId)),
                                   ImVec2(kSelectorImageButtonSize, kSelectorImageButtonSize))) {
                clicked = shown;
            }
            if (ImGui::IsItemHovered()) {
                showEditorTooltip(selectorImageTooltip(*shown));
            }
            ImGui::PopID();
            ImGui::NextColumn();
        }
        ImGui::Columns(1);
        // At most one click is applied per frame, and only after Columns(1) has restored a single
        // column.
        if (clicked != nullptr) {
            selectImageInto(manager, *clicked, image);
        }
    }
    // EndChild is called whether or not BeginChild returned true, as ImGui requires.
    ImGui::EndChild();
}
