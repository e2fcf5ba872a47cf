#include "plugin/editor/common/ListDragDrop.h"

#include <cstring>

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
