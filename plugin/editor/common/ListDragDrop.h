#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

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
