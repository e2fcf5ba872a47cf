// The key detail's "Logic Dataref" and "Numeric Dataref" tabs: the dataref field group on the key's
// dataref, and for the numeric one its slave datarefs.
#include "plugin/editor/KeyPadKeyEditWidget.h"

#include "plugin/editor/common/DatarefFieldActions.h"
#include "plugin/editor/common/EditorWidgets.h"

#include <imgui.h>

#include <cstdint>

namespace {
constexpr int kKeyDatarefFinder = 2;

void drawSlaveDatarefs(KeyPadUtilities& editor, NewDataRef& master) {
    ImGui::NewLine();
    ImGui::Separator();
    ImGui::NewLine();
    if (ImGui::Button("Add a Slave Dataref")) {
        addSlaveDataref(master);
    }
    ImGui::SameLine();
    KeyPadUtilities::drawHelpMarker(
        "Slave datarefs will be updated with the same value as the master when the master is "
        "incremented or set");
    for (std::size_t i = 0; i < master.slaveDatarefs.size(); ++i) {
        NewDataRef& slave = master.slaveDatarefs[i];
        if (editor.deleteButton(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&slave)), "Delete")) {
            deleteSlaveDataref(master, static_cast<int>(i));
            return; // the rows below moved; they are drawn next frame
        }
        ImGui::SameLine();
        editor.drawDatarefEditor(slave, false, true, false, false, false);
        if (slave.isValid() && !slave.isWritable()) {
            ImGui::SameLine();
            KeyPadUtilities::drawStatusMarker("The slave dataref must be writable", false, false);
        }
        ImGui::Separator();
    }
}

} // namespace

void KeyPadKeyEditWidget::drawKeyDataref(KeyPadKey& key, bool numeric) {
    holdCommandTrackingByMode();
    if (!numeric) {
        drawDatarefEditor(key.logicDataref, false, false, false, false, false);
    } else {
        drawDatarefEditor(key.numericDataref, true, false, false, false, false);
        drawSlaveDatarefs(*this, key.numericDataref);
    }
    drawFinders(kKeyDatarefFinder);
}
