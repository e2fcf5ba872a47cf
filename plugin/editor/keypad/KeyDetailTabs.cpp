/*
 * Draws the key detail panel of the keypad editor widget: a bordered child region holding a tab
 * bar whose tabs come from shownKeyDetailTabs, each tab's body chosen by its KeyDetailTab value
 * and handed to a drawing method. Edits that change the configuration call
 * notifyEditedConfiguration, and the dataref tabs decide this by comparing the bound handle before
 * and after drawing. The Primary Leds tab shows one tick box per LED test while no logic dataref
 * is bound, and the full logic test editor once one is.
 */
#include "plugin/editor/KeyPadKeyEditWidget.h"

#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/keypad/KeyDetailActions.h"
#include "plugin/model/KeyPadUnit.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

namespace {

const ImVec4 kDetailYellow(1.0f, 1.0f, 0.0f, 1.0f);
// Indexed by row in drawPrimaryLeds; rows 0 and 1 are the blue tests and 2 and 3 the red ones,
// which is why a separator is drawn before row 2.
const char* const kLedRowLabels[KeyPadKey::kLedTestCount] = {"Blue On", "Flashing Blue", "Red On",
                                                             "Flashing Red"};

} // namespace

void KeyPadKeyEditWidget::drawKeyDetailTabs(KeyPadKey& key) {
    const ImVec2 available = ImGui::GetContentRegionAvail();
    // The child is 10 pixels smaller than the room left on each axis. EndChild below sits outside
    // this if because ImGui needs it whatever BeginChild returns, while EndTabBar is called only
    // when BeginTabBar returned true.
    if (ImGui::BeginChild("DetailChild", ImVec2(available.x - 10.0f, available.y - 10.0f), true)) {
        if (ImGui::BeginTabBar("KeyOptionsTabBar")) {
            drawKeyDetailTabItems(key);
            ImGui::EndTabBar();
        }
    }
    ImGui::EndChild();
}

void KeyPadKeyEditWidget::drawKeyDetailTabItems(KeyPadKey& key) {
    // The tab list is rebuilt every frame, so tabs appear and vanish as soon as the key's numeric
    // dataref or the unit's hardware flag changes.
    for (const KeyDetailTab tab : shownKeyDetailTabs(key, getEditUnit()->hardwareUnit)) {
        if (ImGui::BeginTabItem(keyDetailTabLabel(tab))) {
            drawKeyDetailTabBody(tab, key);
            ImGui::EndTabItem();
        }
    }
}

void KeyPadKeyEditWidget::drawKeyDetailTabBody(KeyDetailTab tab, KeyPadKey& key) {
    // Only the dataref and command tabs offer a finder; the others end its command tracking.
    if (tab != KeyDetailTab::kLogicDataref && tab != KeyDetailTab::kCommands &&
        tab != KeyDetailTab::kNumericDataref) {
        releaseCommandTracking();
    }
    switch (tab) {
    case KeyDetailTab::kLogicDataref:
    case KeyDetailTab::kNumericDataref: {
        const bool numeric = tab == KeyDetailTab::kNumericDataref;
        // The cast gives both branches of the conditional a common reference type, so one variable
        // can serve either dataref.
        NewDataRef& dataref = numeric ? static_cast<NewDataRef&>(key.numericDataref) : key.logicDataref;
        ImGui::NewLine();
        // This method notifies only when the bound handle changes; retyping a name that resolves
        // to the same handle counts as no edit here.
        const XPLMDataRef before = dataref.getHandle();
        drawKeyDataref(key, numeric);
        if (dataref.getHandle() != before) {
            notifyEditedConfiguration();
        }
        break;
    }
    case KeyDetailTab::kPrimaryLeds:
        drawPrimaryLeds(key);
        break;
    case KeyDetailTab::kCommands:
        drawKeyCommands(key);
        break;
    case KeyDetailTab::kNumericSpeech:
        drawSpeechSet(key.numericDataref.speechSet, key.logicDataref);
        break;
    case KeyDetailTab::kFontColors:
        drawColorSet(key.fontColors, key.logicDataref);
        break;
    case KeyDetailTab::kKeyColors:
        drawColorSet(key.keyColors, key.logicDataref);
        break;
    case KeyDetailTab::kKeyLabel:
        drawKeyLabels(key.conditionalLabels, key);
        break;
    case KeyDetailTab::kKeyComments: {
        const ImVec2 region = ImGui::GetContentRegionAvail();
        // The box is 120 pixels narrower than the region to leave room for its label;
        // AllowTabInput makes Tab insert a tab character instead of moving focus.
        ImGui::InputTextMultiline("Comments", &key.comments, ImVec2(region.x - 120.0f, region.y - 50.0f),
                                  ImGuiInputTextFlags_AllowTabInput);
        break;
    }
    }
}

void KeyPadKeyEditWidget::drawPrimaryLeds(KeyPadKey& key) {
    drawLogicValueLine(key.logicDataref);
    if (!key.keyColors.items.empty()) {
        ImGui::TextColored(kDetailYellow, "Note: This key has Virtual Device colors defined which will take "
                                          "precedence over any primary led configuration.");
    }
    ImGui::NewLine();
    // One check decides the mode for all four rows: tick boxes while unbound, test editors once
    // bound.
    const bool bound = key.logicDataref.isValid();
    for (int row = 0; row < KeyPadKey::kLedTestCount; ++row) {
        if (row == 2) {
            ImGui::NewLine();
            ImGui::Separator();
            ImGui::NewLine();
        }
        LogicTest& test = key.ledTests[static_cast<size_t>(row)];
        ImGui::TextUnformatted(kLedRowLabels[row]);
        ImGui::SameLine(100.0f);
        // A group closes the row even when the test editor draws nothing.
        ImGui::BeginGroup();
        if (!bound) {
            // The tick is read back from the test each frame rather than stored, so it always
            // mirrors whether a Compare Value is set.
            bool ticked = test.hasCompareValue();
            // The row number in the hidden id keeps the four "On" boxes apart, since they share
            // one visible label.
            if (ImGui::Checkbox(("On##LedCheckBox_" + std::to_string(row)).c_str(), &ticked)) {
                setLedTestTicked(test, ticked);
            }
        } else if (drawLogicTestEditor(test, key.logicDataref, false)) {
            notifyEditedConfiguration();
        }
        ImGui::EndGroup();
    }
}

void KeyPadKeyEditWidget::drawLogicValueLine(ExpressiveDataref& logicDataref) {
    if (logicDataref.isValid()) {
        // Read every frame, so it shows the live value while the panel is open.
        ImGui::Text("Current Logic Dataref Integer Value: %d", logicDataref.getInt());
    } else {
        ImGui::TextUnformatted("No Logic Dataref Specified");
    }
}
