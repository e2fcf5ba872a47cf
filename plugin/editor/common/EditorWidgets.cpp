#include "plugin/editor/common/EditorWidgets.h"

#include "common/Clock.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/ui/QntImWindow.h"
#include "plugin/ui/RowPlacement.h"

#include <functional>
#include <map>

namespace {

constexpr int64_t kConfirmSeconds = 3;

// The records named by a WidgetNameScope that lives.
std::map<const void*, std::string>& widgetNames() {
    static std::map<const void*, std::string> names;
    return names;
}

// Button key -> the time it was armed; a key is present exactly while its button is armed.
std::map<std::string, int64_t>& armedButtons() {
    static std::map<std::string, int64_t> armed;
    return armed;
}

std::string confirmKey(const std::string& label, uint64_t id) {
    return label + "_" + std::to_string(id);
}

bool drawUnarmedButton(const std::string& label, const std::string& key, ImFont* font,
                       const std::string& tooltip) {
    if (font != nullptr) {
        ImGui::PushFont(font);
    }
    const bool clicked = ImGui::Button((label + "##" + key).c_str());
    if (font != nullptr) {
        ImGui::PopFont();
    }
    if (clicked) {
        if (GlobalSettings().immediateDelete) {
            return true;
        }
        armedButtons().emplace(key, getElapsedMilliSeconds());
    }
    if (!tooltip.empty() && ImGui::IsItemHovered()) {
        showEditorTooltip(tooltip);
    }
    return false;
}

std::string armedLabel(const std::string& key, int64_t elapsedSeconds) {
    return "Ok (" + std::to_string(kConfirmSeconds - elapsedSeconds) + ")##Ok_" + key;
}

// The seconds since the button was armed, or -1 while it is not (an expired arming is dropped).
int64_t armedSeconds(const std::string& key) {
    auto armed = armedButtons().find(key);
    if (armed == armedButtons().end()) {
        return -1;
    }
    const int64_t elapsedSeconds = (getElapsedMilliSeconds() - armed->second) / 1000;
    if (elapsedSeconds > kConfirmSeconds) {
        armedButtons().erase(armed);
        return -1;
    }
    return elapsedSeconds;
}

bool drawArmedButton(const std::string& key, int64_t elapsedSeconds) {
    ImGui::PushStyleColor(ImGuiCol_Button, static_cast<ImVec4>(ImColor::HSV(0.3f, 0.9f, 0.9f)));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, static_cast<ImVec4>(ImColor::HSV(0.3f, 0.95f, 0.95f)));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, static_cast<ImVec4>(ImColor::HSV(0.3f, 1.0f, 1.0f)));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
    const bool clicked = ImGui::Button(armedLabel(key, elapsedSeconds).c_str());
    ImGui::PopStyleColor(4);
    if (clicked) {
        // Rows below a confirmed delete move up to other owners: no armed state may follow them.
        armedButtons().clear();
    }
    return clicked;
}

} // namespace

std::string widgetIdOf(const void* owner) {
    const auto named = widgetNames().find(owner);
    return named != widgetNames().end() ? named->second : std::to_string(reinterpret_cast<uintptr_t>(owner));
}

std::string uniqueLabel(const void* owner, const std::string& label) {
    return label + "_" + widgetIdOf(owner);
}

uint64_t widgetNumberOf(const void* owner) {
    const auto named = widgetNames().find(owner);
    return named != widgetNames().end() ? std::hash<std::string>{}(named->second)
                                        : static_cast<uint64_t>(reinterpret_cast<uintptr_t>(owner));
}

void pushWidgetId(const void* owner) {
    const auto named = widgetNames().find(owner);
    if (named != widgetNames().end()) {
        ImGui::PushID(named->second.c_str());
    } else {
        ImGui::PushID(owner);
    }
}

WidgetNameScope::WidgetNameScope(const void* owner, const std::string& name) : owner(owner) {
    widgetNames()[owner] = name;
}

WidgetNameScope::~WidgetNameScope() {
    widgetNames().erase(owner);
}

bool confirmButton(const std::string& label, uint64_t id, ImFont* font, const std::string& tooltip) {
    const std::string key = confirmKey(label, id);
    const int64_t elapsedSeconds = armedSeconds(key);
    if (elapsedSeconds >= 0) {
        return drawArmedButton(key, elapsedSeconds);
    }
    return drawUnarmedButton(label, key, font, tooltip);
}

float confirmButtonWidth(const std::string& label, uint64_t id, ImFont* font) {
    const std::string key = confirmKey(label, id);
    const int64_t elapsedSeconds = armedSeconds(key);
    if (elapsedSeconds >= 0) {
        return buttonWidth(armedLabel(key, elapsedSeconds).c_str());
    }
    if (font != nullptr) {
        ImGui::PushFont(font);
    }
    const float width = buttonWidth(label.c_str());
    if (font != nullptr) {
        ImGui::PopFont();
    }
    return width;
}

void disarmAllConfirmButtons() {
    armedButtons().clear();
}

bool isConfirmButtonArmed(const std::string& label, uint64_t id) {
    return armedButtons().count(confirmKey(label, id)) != 0;
}

void showEditorTooltip(const std::string& text) {
    showTooltipText(text);
}

bool iconButton(ImFont* iconFont, const std::string& label, const std::string& tooltip) {
    if (iconFont != nullptr) {
        ImGui::PushFont(iconFont);
    }
    const bool clicked = ImGui::Button(label.c_str(), ImVec2(kIconButtonWidth, 0.0f));
    if (iconFont != nullptr) {
        ImGui::PopFont();
    }
    if (!tooltip.empty() && ImGui::IsItemHovered()) {
        showEditorTooltip(tooltip);
    }
    return clicked;
}

void notifyEditedConfiguration() {
    runConfigurationService(configurationServices().configurationChanged);
}
