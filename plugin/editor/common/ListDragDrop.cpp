#include "plugin/editor/common/ListDragDrop.h"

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

bool listDropApplies(const ListDragState& state, const void* list, ImGuiID payloadSource, int source,
                     int target, std::size_t count) {
    const int rows = static_cast<int>(count);
    return list != nullptr && state.list == list && state.sourceId != 0 && payloadSource == state.sourceId &&
           source >= 0 && source < rows && target >= 0 && target < rows;
}

void offerListDragSource(ListDragState& state, const char* type, const void* list, ImGuiID buttonId,
                         int index, const std::string& preview) {
    if (!ImGui::BeginDragDropSource(ImGuiDragDropFlags_None)) {
        return;
    }
    const int payload = index;
    ImGui::SetDragDropPayload(type, &payload, sizeof payload);
    state.list = list;
    state.sourceId = buttonId;
    ImGui::TextUnformatted(preview.c_str());
    ImGui::EndDragDropSource();
}

bool acceptListDrop(const ListDragState& state, const char* type, const void* list, int target,
                    std::size_t count, int& source) {
    if (!ImGui::BeginDragDropTarget()) {
        return false;
    }
    bool applies = false;
    if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(type)) {
        if (payload->DataSize == static_cast<int>(sizeof(int))) {
            int index = 0;
            std::memcpy(&index, payload->Data, sizeof index);
            applies = listDropApplies(state, list, payload->SourceId, index, target, count);
            source = index;
        }
    }
    ImGui::EndDragDropTarget();
    return applies;
}
