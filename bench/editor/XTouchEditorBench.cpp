// One frame of the X-Touch Mini editor on a full configuration (16 dual encoders of 4 encoders
// with ring expressions, 48 buttons with commands and LED tests) with a Dual Mode panel open,
// beside a bare frame of a window of the same size (Begin, one line, End), both drawn headless by
// the simulated X-Plane. Goal: the editor frame within 100x the bare frame.
#include "XPLMPlugin.h"
#include "plugin/base/Logging.h"
#include "plugin/base/MainThread.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "plugin/editor/xtouch/XTouchWidget.h"
#include "plugin/ui/ImGuiContextScope.h"
#include "plugin/ui/QntImWindow.h"
#include "xpsim/Host.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The bare window draws one text line; its empty ConfigureContext adds nothing to the default
// context.
class BareXTouchBenchWindow : public QntImWindow {
  public:
    BareXTouchBenchWindow(int left, int top, int right, int bottom)
        : QntImWindow(left, top, right, bottom, xplm_WindowDecorationRoundRectangle) {}

  protected:
    void ConfigureContext() override {}
    void BuildContents() override { ImGui::TextUnformatted("X-Touch Configuration"); }
};

// This is the plugin start callback for the simulated host: it copies fixed strings into the
// buffers the host passes and returns 1.
int startXTouchBenchStandIn(char* name, char* signature, char* description) {
    std::strcpy(name, "Tovenal");
    std::strcpy(signature, "QNT.Tovenal");
    std::strcpy(description, "X-Touch Mini editor benchmark");
    return 1;
}

// Every dual encoder gets dual mode, two added encoders, both commands on each encoder and a ring
// expression. Every button gets two copies of one short-press command, a dataref and two logic
// tests.
void fillFullXTouchConfiguration(XTouchConfiguration& configuration) {
    for (int e = 0; e < XTouchConfiguration::kDualEncoders; ++e) {
        setDualMode(configuration, e, true);
        XTouchDualEncoder& dual = configuration.dualEncoders[static_cast<size_t>(e)];
        addEncoder(dual);
        addEncoder(dual);
        for (XTouchEncoder& encoder : dual.encoders) {
            setClockwiseCommand(encoder, "sim/autopilot/heading_up");
            setCounterclockwiseCommand(encoder, "sim/autopilot/heading_down");
        }
        dual.RingLedExpression.setExpression("HDG / 30");
    }
    for (int b = 0; b < XTouchConfiguration::kButtons; ++b) {
        XTouchButton& button = configuration.buttons[static_cast<size_t>(b)];
        XTouchCommand command;
        setCommandName(command, "sim/flight_controls/landing_gear_toggle");
        button.shortPressCommands.assign(2, command);
        button.Dataref.bindByName("sim/cockpit/electrical/battery_on");
        button.logicTest = LogicTest(1, "0");
        button.flashingLogicTest = LogicTest(1, "1");
    }
}

// The host comes first and is reset last, after all windows and the manager are gone. editor comes
// from the widget's getInstance and is not deleted here.
struct XTouchEditorBenchWorld {
    std::unique_ptr<xpsim::Host> host;
    XTouchWidget* editor = nullptr;
    BareXTouchBenchWindow* bare = nullptr;

    XTouchEditorBenchWorld() {
        host = std::make_unique<xpsim::Host>();
        // The plugin folder must exist under the host root before addPlugin is given the .xpl path
        // inside it.
        std::filesystem::create_directories(host->root() + "Resources/plugins/Tovenal/lin_x64");
        xpsim::PluginEntryPoints entry;
        entry.start = startXTouchBenchStandIn;
        entry.enable = [] { return 1; };
        host->addPlugin(entry, "Resources/plugins/Tovenal/lin_x64/Tovenal.xpl");
        recordMainThread();
        setLogName("Tovenal");
        restartXTouchManager();
        // The full device is appended to the manager before the editor instance is fetched and
        // selected.
        auto device = std::make_unique<XTouchDevice>(0);
        device->configuration = std::make_unique<XTouchConfiguration>();
        fillFullXTouchConfiguration(*device->configuration);
        getXTouchManager()->devices.push_back(std::move(device));
        editor = XTouchWidget::getInstance();
        editor->select({1, kXTouchEncoders, 3});
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        // NewWindowRect fills the four sides of a 1125 by 550 rectangle, which the bare window
        // then uses.
        QntImWindow::NewWindowRect(1125, 550, left, top, right, bottom);
        // The scope object lives to the end of the constructor, around InitContext and the warm-up
        // frames.
        const ImGuiContextScope keepContext;
        bare = new BareXTouchBenchWindow(left, top, right, bottom);
        bare->InitContext();
        // Three frames run with both windows before any benchmark changes visibility.
        host->runFrames(3);
    }

    ~XTouchEditorBenchWorld() {
        ImgWindow::DestroyAllWindows();
        deleteXTouchManager();
        host.reset();
    }
};

// Each benchmark builds its own world. Hiding the bare window leaves only the editor drawn, and
// two frames settle after the change before timing starts.
void BM_XTouchEditorFrame(benchmark::State& state) {
    XTouchEditorBenchWorld world;
    world.bare->SetShown(false);
    world.host->runFrames(2);
    for (auto _ : state) {
        world.host->runFrame();
    }
}
BENCHMARK(BM_XTouchEditorFrame)->Unit(benchmark::kMicrosecond);

// This mirrors the editor benchmark: the editor is hidden, the bare window shown.
void BM_BareWindowFrame(benchmark::State& state) {
    XTouchEditorBenchWorld world;
    world.editor->SetShown(false);
    world.bare->SetShown(true);
    world.host->runFrames(2);
    for (auto _ : state) {
        world.host->runFrame();
    }
}
BENCHMARK(BM_BareWindowFrame)->Unit(benchmark::kMicrosecond);

} // namespace
