/*
 * Reports every item ImGui places to the installed collector, with its rectangle, a label, and the
 * area its windows can show or scroll to. Link-time wraps replace ImGui::CalcTextSize and
 * ImGui::ItemAdd. The text measure copies the text into one shared buffer. The item registration
 * then reports using that buffer and clears it, so an item's label is the last text measured since
 * the previous item. The reach is found by walking up through enclosing child regions and
 * intersecting their reaches, each widened by its scroll range.
 */
#include "plugin/ui/ItemProbe.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>

namespace {

ItemCollector* installedItemCollector = nullptr;
// Texts longer than 95 characters are cut short here. For example, a 120-character label keeps
// only its first 95.
char lastMeasuredText[96] = {};

struct ItemReach {
    float left;
    float top;
    float right;
    float bottom;
};

// When the two areas are disjoint, the result has left above right or top below bottom, and no
// item of positive size fits it.
ItemReach intersectReach(const ItemReach& a, const ItemReach& b) {
    return ItemReach{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
}

// Popups and tooltips are excluded because they float outside their parent's area, so the parent's
// reach does not limit them.
bool isRegionInParent(const ImGuiWindow* window) {
    return (window->Flags & ImGuiWindowFlags_ChildWindow) != 0 &&
           (window->Flags & (ImGuiWindowFlags_Popup | ImGuiWindowFlags_Tooltip)) == 0 &&
           window->ParentWindow != nullptr;
}

// The window's inner area within what every region around it shows or scrolls to, widened by the
// window's own scrolling.
ItemReach reachOf(const ImGuiWindow* window, bool menuBar) {
    // Menu bar items use the menu bar rectangle and are not widened by scrolling. The parent's
    // reach is always taken for its inner area.
    const ImRect inner = menuBar ? window->MenuBarRect() : window->InnerRect;
    ItemReach reach{inner.Min.x, inner.Min.y, inner.Max.x, inner.Max.y};
    if (isRegionInParent(window)) {
        reach = intersectReach(reach, reachOf(window->ParentWindow, false));
    }
    if (!menuBar) {
        if (window->ScrollbarX) {
            // The reach is widened by what has been scrolled past and what is left to scroll. For
            // example, with an inner area from 100 to 400, Scroll 50 and ScrollMax 200, the reach
            // becomes 50 to 550.
            reach.left -= window->Scroll.x;
            reach.right += window->ScrollMax.x - window->Scroll.x;
        }
        // Vertical reach also grows whenever mouse-wheel scrolling is allowed, even with no
        // scrollbar shown.
        if (window->ScrollbarY || (window->Flags & ImGuiWindowFlags_NoScrollWithMouse) == 0) {
            reach.top -= window->Scroll.y;
            reach.bottom += window->ScrollMax.y - window->Scroll.y;
        }
    }
    return reach;
}

void reportItem(const ImRect& rect, ImGuiID id) {
    const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
    // ImGui's fallback window holds only its own title bar while nothing strays into it.
    if (window == nullptr || window->Hidden || window->IsFallbackWindow) {
        return;
    }
    PlacedItem item;
    item.window = window->Name;
    item.label = lastMeasuredText;
    item.id = id;
    item.left = rect.Min.x;
    item.top = rect.Min.y;
    item.right = rect.Max.x;
    item.bottom = rect.Max.y;
    const ItemReach reach = reachOf(window, window->DC.NavLayerCurrent == ImGuiNavLayer_Menu);
    item.reachLeft = reach.left;
    item.reachTop = reach.top;
    item.reachRight = reach.right;
    item.reachBottom = reach.bottom;
    // Callers reach this only after checking that a collector is installed.
    installedItemCollector->itemPlaced(item);
}

} // namespace

bool PlacedItem::reachable() const {
    // Half a pixel of slack absorbs float rounding at the reach's edges.
    constexpr float kTolerance = 0.5f;
    return left >= reachLeft - kTolerance && right <= reachRight + kTolerance &&
           top >= reachTop - kTolerance && bottom <= reachBottom + kTolerance;
}

void setItemCollector(ItemCollector* collector) {
    installedItemCollector = collector;
    // The buffer is cleared so that text measured before the collector was installed never labels
    // the first item.
    lastMeasuredText[0] = '\0';
}

// The wrapped functions under the names the link gives them (--wrap of ImGui's mangled names, set
// where the plugin library is defined): ours stand for ImGui's, which stay reachable as __real_.
bool realItemAdd(const ImRect& rect, ImGuiID id, const ImRect* navRect,
                 ImGuiItemFlags extraFlags) __asm__("__real__ZN5ImGui7ItemAddERK6ImRectjPS1_i");
ImVec2 realCalcTextSize(const char* text, const char* textEnd, bool hideAfterHashes,
                        float wrapWidth) __asm__("__real__ZN5ImGui12CalcTextSizeEPKcS1_bf");
bool probedItemAdd(const ImRect& rect, ImGuiID id, const ImRect* navRect,
                   ImGuiItemFlags extraFlags) __asm__("__wrap__ZN5ImGui7ItemAddERK6ImRectjPS1_i");
ImVec2 probedCalcTextSize(const char* text, const char* textEnd, bool hideAfterHashes,
                          float wrapWidth) __asm__("__wrap__ZN5ImGui12CalcTextSizeEPKcS1_bf");

bool probedItemAdd(const ImRect& rect, ImGuiID id, const ImRect* navRect, ImGuiItemFlags extraFlags) {
    // ImGui's own registration runs first. The item is reported whatever it returns, so items
    // clipped out of view are still checked.
    const bool shown = realItemAdd(rect, id, navRect, extraFlags);
    if (installedItemCollector != nullptr) {
        reportItem(rect, id);
        // The label is cleared, so the next item gets an empty label unless it measures text
        // first.
        lastMeasuredText[0] = '\0';
    }
    return shown;
}

ImVec2 probedCalcTextSize(const char* text, const char* textEnd, bool hideAfterHashes, float wrapWidth) {
    if (installedItemCollector != nullptr && text != nullptr) {
        // A null textEnd means the text runs to its terminating NUL.
        const char* end = textEnd != nullptr ? textEnd : text + std::strlen(text);
        if (hideAfterHashes) {
            // With hideAfterHashes set, the label stops before a "##" suffix, matching what the
            // widget shows.
            end = ImGui::FindRenderedTextEnd(text, end);
        }
        const size_t length = std::min(static_cast<size_t>(end - text), sizeof lastMeasuredText - 1);
        std::memcpy(lastMeasuredText, text, length);
        lastMeasuredText[length] = '\0';
    }
    // The real measure always runs, with the caller's original arguments.
    return realCalcTextSize(text, textEnd, hideAfterHashes, wrapWidth);
}
