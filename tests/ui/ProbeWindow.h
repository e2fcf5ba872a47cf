#pragma once
#include "plugin/ui/QntImWindow.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// What one built frame of a probe window saw of ImGui's input.
struct SeenFrame {
    ImVec2 mouse;
    bool leftDown = false;
    bool rightDown = false;
    float wheel = 0.0f;
    float wheelH = 0.0f;
    bool ctrl = false;
    bool shift = false;
    bool keyA = false;
    bool backspace = false;
    bool anyKey = false;
    bool clicked = false;
    bool fieldActive = false;
    std::string text;
};

// A plugin window with a text field and a button that records every frame it builds.
class ProbeWindow : public QntImWindow {
  public:
    static constexpr int kLeft = 100;
    static constexpr int kTop = 700;
    static constexpr int kRight = 500;
    static constexpr int kBottom = 400;

    ProbeWindow() : QntImWindow(kLeft, kTop, kRight, kBottom, xplm_WindowDecorationRoundRectangle) {
        ChangeTitle("Probe");
        InitContext();
        SetShown(true);
        ++alive;
    }
    ~ProbeWindow() override { --alive; }

    bool rebuild = true;
    bool focusField = false;
    bool addResetMarker = false;
    bool failInContents = false;
    int hiddenCalls = 0;
    std::vector<SeenFrame> frames;
    char field[64] = {};
    static inline int alive = 0;

    const SeenFrame& last() const { return frames.back(); }
    bool inVrPositioning() const { return inVr; }

  protected:
    void ConfigureContext() override {}
    bool NeedsRebuild() override { return rebuild; }
    void OnHidden() override { ++hiddenCalls; }

    void BuildContents() override {
        const ImGuiIO& io = ImGui::GetIO();
        SeenFrame seen;
        seen.mouse = io.MousePos;
        seen.leftDown = io.MouseDown[0];
        seen.rightDown = io.MouseDown[1];
        seen.wheel = io.MouseWheel;
        seen.wheelH = io.MouseWheelH;
        seen.ctrl = io.KeyCtrl;
        seen.shift = io.KeyShift;
        seen.keyA = io.KeysDown[XPLM_VK_A];
        seen.backspace = io.KeysDown[XPLM_VK_BACK];
        seen.anyKey =
            std::any_of(std::begin(io.KeysDown), std::end(io.KeysDown), [](bool down) { return down; });
        if (focusField) {
            ImGui::SetKeyboardFocusHere();
            focusField = false;
        }
        ImGui::InputText("##field", field, sizeof field);
        seen.fieldActive = ImGui::IsItemActive();
        seen.clicked = ImGui::Button("Press");
        seen.text = field;
        if (addResetMarker) {
            ImGui::GetWindowDrawList()->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
        }
        frames.push_back(seen);
        if (failInContents) {
            ImGui::BeginChild("left open");
            ImGui::PushID("left open");
            throw std::runtime_error("contents failed");
        }
    }
};
