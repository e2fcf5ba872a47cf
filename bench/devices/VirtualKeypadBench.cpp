// One rebuilt frame of a virtual keypad of 8 x 16 keys, every key with a colour set and a two-line
// label, beside an ImGui window that draws the same texts as plain buttons. Both windows run in
// the simulated X-Plane without a GL context, so the work measured is building and rendering the
// ImGui frame.
#include "plugin/core/VirtualDevices.h"
#include "plugin/devices/virtual/VirtualDeviceSlots.h"
#include "plugin/devices/virtual/VirtualDeviceWidget.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/ui/QntImWindow.h"
#include "xpsim/Host.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kRows = 8;
constexpr int kColumns = 16;

std::string firstLine(int key) {
    return "KEY " + std::to_string(key);
}

std::string secondLine(int key) {
    return "line " + std::to_string(key * 7);
}

void fillKeypadKey(KeyPadKey& key, int index) {
    ColorItem colour;
    colour.test = LogicTest(LogicTest::kAlwaysTrue, "");
    colour.colors.push_back(RgbColor(20 + index % 200, 80, 120));
    key.keyColors.addItem(colour);
    key.fontColors.addItem(colour);
    ConditionalLinesItem label;
    label.test = LogicTest(LogicTest::kAlwaysTrue, "");
    for (const std::string& text : {firstLine(index), secondLine(index)}) {
        LabelLine line;
        line.segments.emplace_back();
        line.segments.back().setText(text);
        label.lines.push_back(line);
    }
    key.conditionalLabels.items.push_back(label);
    key.defined = true;
}

// The same texts as plain ImGui buttons on a grid.
class PlainButtonWindow : public QntImWindow {
  public:
    PlainButtonWindow() : QntImWindow(175, 1005, 975, 355, xplm_WindowDecorationRoundRectangle) {}

  protected:
    void ConfigureContext() override {}
    void BuildContents() override {
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                if (column > 0) {
                    ImGui::SameLine();
                }
                const int key = row + column * kRows;
                const std::string text = firstLine(key) + "\n" + secondLine(key);
                ImGui::Button(text.c_str(), ImVec2(44.0f, 44.0f));
            }
        }
    }
};

std::unique_ptr<xpsim::Host> startHost() {
    auto host = std::make_unique<xpsim::Host>();
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    configuration.reset();
    configuration.unit(0).Name = "Bench";
    for (int k = 0; k < kRows * kColumns; ++k) {
        fillKeypadKey(configuration.unit(0).key(0, k), k);
    }
    VirtualDeviceLayout layout;
    layout.Name = "Bench Keypad";
    layout.deviceType = VirtualDeviceLayout::kXK128;
    layout.updateRate = 0; // rebuilt every frame
    configuration.virtualDeviceLayouts = {layout};
    return host;
}

void BM_VirtualKeypadFrame(benchmark::State& state) {
    auto host = startHost();
    openVirtualDevice(0);
    host->runFrames(2);
    for (auto _ : state) {
        host->runFrame();
    }
    closeVirtualDevices(true);
    host->runFrames(2);
    ImgWindow::DestroyAllWindows();
}
BENCHMARK(BM_VirtualKeypadFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainButtonFrame(benchmark::State& state) {
    auto host = startHost();
    auto* window = new PlainButtonWindow();
    window->InitContext();
    window->SetShown(true);
    host->runFrames(2);
    for (auto _ : state) {
        host->runFrame();
    }
    ImgWindow::DestroyAllWindows();
}
BENCHMARK(BM_PlainButtonFrame)->Unit(benchmark::kMicrosecond);

} // namespace
