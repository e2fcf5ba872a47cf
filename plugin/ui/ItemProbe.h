#pragma once
#include <string>

// A look at every item Dear ImGui places, for the tests that check that each control of a window
// can be seen or scrolled to. ImGui has no hook of its own for this; the link wraps its item
// registration (ImGui::ItemAdd, and the text measure before it for the item's name) so that it
// reports here. Without a collector installed, as in the product, nothing is measured or copied.
// Main thread only.

// One item as a frame placed it, in the screen pixels of its window's ImGui context.
struct PlacedItem {
    std::string window; // the ImGui window it lies in (child regions and popups have their own)
    std::string label;  // the text the widget measured last before placing itself
    unsigned id = 0;    // 0 for what the user cannot operate: texts, separators, spacing
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    // What its window, and every region around it, shows of it or can scroll to.
    float reachLeft = 0.0f;
    float reachTop = 0.0f;
    float reachRight = 0.0f;
    float reachBottom = 0.0f;

    bool reachable() const;
};

class ItemCollector {
  public:
    virtual ~ItemCollector() = default;
    virtual void itemPlaced(const PlacedItem& item) = 0;
};

// Installs the collector (null removes it); items of hidden frames (a window measuring itself
// before it first shows) are not reported.
void setItemCollector(ItemCollector* collector);
