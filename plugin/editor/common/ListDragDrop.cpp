#include "plugin/editor/common/ListDragDrop.h"

#include <imgui.h>

#include <cstring>

bool acceptsListDrop(const void* data, std::size_t size, const void* list, uint32_t generation, int count,
                     int target) {
    // Payloads of other shapes come from lists that do not name themselves.
    if (data == nullptr || size != sizeof(ListDragPayload)) {
        return false;
    }
    ListDragPayload payload;
    std::memcpy(&payload, data, sizeof payload);
    return payload.list == list && payload.generation == generation && payload.index >= 0 &&
           payload.index < count && target >= 0 && target < count && payload.index != target;
}

void listDragSource(const char* type, const void* list, uint32_t generation, int index,
                    const std::string& preview) {
    if (!ImGui::BeginDragDropSource()) {
        return;
    }
    ListDragPayload payload;
    payload.index = index;
    payload.generation = generation;
    payload.list = list;
    // Set once when the drag starts: a row drawn later at the same place belongs to whatever list
    // is shown then, and must not take the drag over.
    ImGui::SetDragDropPayload(type, &payload, sizeof payload, ImGuiCond_Once);
    ImGui::TextUnformatted(preview.c_str());
    ImGui::EndDragDropSource();
}
