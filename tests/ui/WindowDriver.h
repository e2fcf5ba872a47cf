#pragma once
#include "plugin/ui/ImgWindow.h"
#include "xpsim/Host.h"

#include <imgui_internal.h>

#include <string>
#include <vector>

// Reaches into a plugin window from a test: its ImgWindow, the last item its last frame drew, and
// clicks at ImGui's window-local positions.
class WindowDriver {
  public:
    WindowDriver(xpsim::Host& host, XPLMWindowID window) : host_(host), window_(window) {}

    // Runs the given reads in the window's ImGui context.
    template <typename Read> auto inContext(Read read) const {
        ImGuiContext* saved = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(imgWindow()->Context());
        auto result = read();
        ImGui::SetCurrentContext(saved);
        return result;
    }

    ImgWindow* imgWindow() const {
        const xpsim::Window* record = host_.window(window_);
        return record != nullptr ? static_cast<ImgWindow*>(record->refcon) : nullptr;
    }

    // The identifier ImGui gives a widget label at the top level of the window's contents.
    ImGuiID idOf(const std::string& windowName, const std::string& label) const {
        return inContext([&] {
            ImGuiWindow* window = ImGui::FindWindowByName(windowName.c_str());
            return window != nullptr ? window->GetID(label.c_str()) : 0u;
        });
    }

    // The identifier of a widget inside nested ID scopes (a child window, tree nodes): the window
    // ImGui knows by that name, then each label pushed in turn, the last being the widget's.
    ImGuiID idOfPath(const std::string& windowName, const std::vector<std::string>& labels) const {
        return inContext([&] {
            ImGuiWindow* window = ImGui::FindWindowByName(windowName.c_str());
            if (window == nullptr) {
                return 0u;
            }
            ImGuiID seed = window->ID;
            for (const std::string& label : labels) {
                seed = ImHashStr(label.c_str(), 0, seed);
            }
            return seed;
        });
    }

    // The name ImGui gives a child window of a window.
    std::string childWindowName(const std::string& windowName, const std::string& childId) const {
        const ImGuiID id = idOf(windowName, childId);
        char name[512];
        ImFormatString(name, sizeof name, "%s/%s_%08X", windowName.c_str(), childId.c_str(), id);
        return name;
    }

    // Finds the widget by moving the mouse down the column at window-local x, a frame for each
    // step, until ImGui reports the widget hovered; answers its window-local y, or -1.
    float locate(const std::string& windowName, const std::string& label, float x) {
        return locateId(idOf(windowName, label), x);
    }

    float locateId(ImGuiID id, float x) {
        const xpsim::Rect& g = host_.window(window_)->geometry;
        for (int y = 1; y < g.top - g.bottom; y += 3) {
            int screenX = 0;
            int screenY = 0;
            toScreen(x, static_cast<float>(y), screenX, screenY);
            host_.moveMouseOver(window_, screenX, screenY);
            host_.runFrame();
            if (inContext([] { return ImGui::GetCurrentContext()->HoveredId; }) == id) {
                return static_cast<float>(y);
            }
        }
        return -1.0f;
    }

    // ImGui's window-local point as X-Plane's screen point.
    void toScreen(float x, float y, int& screenX, int& screenY) const {
        const xpsim::Rect& g = host_.window(window_)->geometry;
        screenX = g.left + static_cast<int>(x);
        screenY = g.top - static_cast<int>(y);
    }

    // A press and release at a window-local point between two frames.
    void click(float x, float y) {
        int screenX = 0;
        int screenY = 0;
        toScreen(x, y, screenX, screenY);
        host_.clickWindow(window_, screenX, screenY, xplm_MouseDown);
        host_.clickWindow(window_, screenX, screenY, xplm_MouseUp);
    }

  private:
    xpsim::Host& host_;
    XPLMWindowID window_;
};
