#pragma once
#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Rows of an editor list dragged onto rows of the same list. ImGui keeps a drag alive while the
// mouse is held, across tab switches and key changes, and several lists share one payload type;
// so the payload names the list it left and the window's document generation, and a drop acts
// only on the list it came from, in the document it came from, on indexes that list still has.
struct ListDragPayload {
    int32_t index = -1;
    uint32_t generation = 0;
    const void* list = nullptr;
};

// Whether a payload of that size may move row payload.index onto row target of list.
bool acceptsListDrop(const void* data, std::size_t size, const void* list, uint32_t generation, int count,
                     int target);

// On the last drawn item: a drag source carrying the row, with the preview text.
void listDragSource(const char* type, const void* list, uint32_t generation, int index,
                    const std::string& preview);

// The numbered rows of the editors' lists are drag sources whose payload is the row's 4-byte
// index. Payload types are shared between lists ("DND_TESTS" by the logic tests and the
// expressive commands) and ImGui opens a tab that is held under a drag, so a drop must come from
// the very list it lands on: each window remembers which list and which button began its drag.
struct ListDragState {
    const void* list = nullptr;
    ImGuiID sourceId = 0;
};

// Whether a drop of row source on row target of a list of count rows acts: it was dragged from
// that list (same list, same button that began the drag) and both rows lie in the list.
bool listDropApplies(const ListDragState& state, const void* list, ImGuiID payloadSource, int source,
                     int target, std::size_t count);

// Moves item source to position target; the items between shift by one towards source.
// Nothing unless both lie in the list.
template <class Item> bool moveListItem(std::vector<Item>& items, int source, int target) {
    const int count = static_cast<int>(items.size());
    if (source < 0 || target < 0 || source >= count || target >= count) {
        return false;
    }
    Item moved = std::move(items[static_cast<std::size_t>(source)]);
    items.erase(items.begin() + source);
    items.insert(items.begin() + target, std::move(moved));
    return true;
}

// Drawing: the last item (a numbered button of identifier buttonId) offers its row index as a
// payload of that type, with a preview text.
void offerListDragSource(ListDragState& state, const char* type, const void* list, ImGuiID buttonId,
                         int index, const std::string& preview);
// Drawing: a payload of that type dropped on the last item; the source row when the drop applies.
bool acceptListDrop(const ListDragState& state, const char* type, const void* list, int target,
                    std::size_t count, int& source);
