#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Rows of an editor list dragged onto rows of the same list. ImGui keeps a drag alive while the
// mouse is held, across tab switches and key changes, and several lists share one payload type
// ("DND_TESTS" by the logic tests and the expressive commands); so the payload names the list it
// left and the window's document generation, and a drop acts only on the list it came from, in
// the document it came from, on indexes that list still has. Every list of the editors drags
// this one payload.
struct ListDragPayload {
    const void* list = nullptr;
    int32_t index = -1;
    uint32_t generation = 0;
};

// The one rule: whether the dragged row may be dropped on row target of list (count rows) in
// the document of that generation. Dropping a row on itself changes nothing and does not apply.
bool listDropApplies(const ListDragPayload& dragged, const void* list, uint32_t generation, int target,
                     std::size_t count);

// The same for the raw bytes ImGui hands over: payloads of any other size come from lists that do
// not name themselves and never apply.
bool acceptsListDrop(const void* data, std::size_t size, const void* list, uint32_t generation, int count,
                     int target);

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

// Drawing, on the last drawn item (a numbered row button): a drag source carrying the row, with
// the preview text.
void listDragSource(const char* type, const void* list, uint32_t generation, int index,
                    const std::string& preview);
// Drawing: a payload of that type dropped on the last item, row target of list. True, with the
// dragged row, only when the drop applies.
bool acceptListDrop(const char* type, const void* list, uint32_t generation, int target, std::size_t count,
                    ListDragPayload& dragged);
