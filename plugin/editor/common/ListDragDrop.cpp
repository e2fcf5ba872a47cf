#include "plugin/editor/common/ListDragDrop.h"

#include <imgui.h>

#include <cstring>

bool listDropApplies(const ListDragPayload& dragged, const void* list, uint32_t generation, int target,
                     std::size_t count) {
    const long rows = static_cast<long>(count);
    return list != nullptr && dragged.list == list && dragged.generation == generation &&
           dragged.index >= 0 && dragged.index < rows && target >= 0 && target < rows &&
           dragged.index != target;
}

bool acceptsListDrop(const void* data, std::size_t size, const void* list, uint32_t generation, int count,
                     int target) {
    if (data == nullptr || size != sizeof(ListDragPayload) || count < 0) {
        return false;
    }
    ListDragPayload dragged;
    std::memcpy(&dragged, data, sizeof dragged);
    return listDropApplies(dragged, list, generation, target, static_cast<std::size_t>(count));
}

void listDragSource(const char* type, const void* list, uint32_t generation, int index,
                    const std::string& preview) {
    if (!ImGui::BeginDragDropSource()) {
        return;
    }
    ListDragPayload payload;
    payload.list = list;
    payload.index = index;
    payload.generation = generation;
    // Set once when the drag starts: a row drawn later at the same place belongs to whatever list
    // is shown then, and must not take the drag over.
    ImGui::SetDragDropPayload(type, &payload, sizeof payload, ImGuiCond_Once);
    ImGui::TextUnformatted(preview.c_str());
    ImGui::EndDragDropSource();
}

bool acceptListDrop(const char* type, const void* list, uint32_t generation, int target, std::size_t count,
                    ListDragPayload& dragged) {
    if (!ImGui::BeginDragDropTarget()) {
        return false;
    }
    bool applies = false;
    if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(type)) {
        if (payload->DataSize == static_cast<int>(sizeof dragged)) {
            std::memcpy(&dragged, payload->Data, sizeof dragged);
            applies = listDropApplies(dragged, list, generation, target, count);
        }
    }
    ImGui::EndDragDropTarget();
    return applies;
}
