// The palette replace section over a full layer: 256 keys, each with two font colours, two key
// colours and a two-line label of forced segment colours and a bar graph, the from colour used
// everywhere it can be. One headless frame with both use lists open, beside a bare frame of the
// same window (Begin, one line, End). Goal: within 500x the bare frame.
#include "plugin/editor/keypad/ColorPalettePanel.h"
#include "plugin/model/KeyPadUnit.h"
#include "xpsim/Host.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

// The from colour sits in every colour slot the fixtures fill, so the replace section finds a use
// at each one, and collectPaletteUses later counts uses of this same colour.
const RgbColor kPaletteFrom(255, 255, 255);

// The first colour of the item is always the from colour. A true condition gives an equality test
// against "1", a false one an always-true test with an empty operand, and the two use lists each
// get one kind.
ColorItem paletteBenchItem(bool condition) {
    ColorItem item;
    item.test = condition ? LogicTest(LogicTest::kEqual, "1") : LogicTest(LogicTest::kAlwaysTrue, "");
    item.colors = {kPaletteFrom, RgbColor(10, 20, 30)};
    return item;
}

// Each of the two lines has a bar graph in the from colour and two forced-colour segments whose
// first override colour is the from colour, so each label places the from colour six times: 2
// lines × (1 bar + 2 segments).
ConditionalLinesItem paletteBenchLabel() {
    ConditionalLinesItem item;
    item.complexEditor = true;
    for (int l = 0; l < 2; ++l) {
        LabelLine line;
        line.useBargraph = true;
        line.bargraph.color = kPaletteFrom;
        for (int s = 0; s < 2; ++s) {
            LabelSegment segment;
            segment.Text = "SEG";
            segment.forceColor = true;
            segment.overRideColor = {kPaletteFrom, RgbColor(1, 2, 3)};
            line.segments.push_back(segment);
        }
        item.lines.push_back(line);
    }
    return item;
}

// Shared state for both benchmarks: the host, the unit, the palette built from it, and the ImGui
// context the frames draw into.
struct PaletteBench {
    std::unique_ptr<xpsim::Host> host;
    std::unique_ptr<KeyPadUnit> unit;
    ColorPalette palette;
    ImGuiContext* gui = nullptr;

    PaletteBench() {
        host = std::make_unique<xpsim::Host>(xpsim::HostOptions());
        unit = std::make_unique<KeyPadUnit>();
        unit->reset();
        // Every key of layer 0 gets one font colour item, one key colour item and one label, all
        // carrying the from colour.
        for (int index = 0; index < kKeyPadKeyCount; ++index) {
            KeyPadKey& key = unit->key(0, index);
            key.Name = "Key " + std::to_string(index);
            key.fontColors.addItem(paletteBenchItem(false));
            key.keyColors.addItem(paletteBenchItem(true));
            key.conditionalLabels.items.push_back(paletteBenchLabel());
        }
        gui = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // The window is sized to this display size in frame, so it fixes the area both frames lay
        // out in.
        io.DisplaySize = ImVec2(965.0f, 550.0f);
        io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        // Asking for the atlas pixels builds the font atlas, which ImGui needs before NewFrame
        // when no renderer backend builds it.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        // The palette is built from layer 0 and the replace section is opened on the from colour
        // once, before any frame.
        rebuildPalette(palette, *unit, 0, 0);
        openPaletteReplace(palette, kPaletteFrom);
    }

    // The context goes first, then the unit, and the host last, the reverse of construction.
    ~PaletteBench() {
        ImGui::DestroyContext(gui);
        unit.reset();
        host.reset();
    }

    // The bare and replace frames share this whole NewFrame, Begin, End and Render path and differ
    // only in the body drawn.
    template <typename Draw> void frame(Draw&& draw) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Tovenal Configuration Editor");
        draw();
        ImGui::End();
        ImGui::Render();
    }

    void bareFrame() {
        frame([] { ImGui::TextUnformatted("bare"); });
    }

    void replaceFrame() {
        frame([this] {
            // Writing 1 under each header's ID in the window's state storage, together with
            // replaceOpen, is repeated every frame, so each measured frame draws both lists open
            // whatever the last frame left.
            ImGui::GetStateStorage()->SetInt(ImGui::GetID("Font Colors"), 1);
            ImGui::GetStateStorage()->SetInt(ImGui::GetID("Key Colors"), 1);
            palette.replaceOpen = true;
            drawPaletteReplaceSection(palette, *unit, 0, 0);
        });
    }
};

// The function-local static is built on first use, shared by both benchmarks, and destroyed at
// program exit.
PaletteBench& paletteBench() {
    static PaletteBench bench;
    return bench;
}

// Microseconds per call, over enough calls to be steady.
template <typename Run> double paletteMicroseconds(Run run, int calls) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        run();
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / calls;
}

void BM_PaletteBareFrame(benchmark::State& state) {
    PaletteBench& bench = paletteBench();
    for (auto _ : state) {
        bench.bareFrame();
    }
}

void BM_PaletteReplaceListsFrame(benchmark::State& state) {
    PaletteBench& bench = paletteBench();
    // One untimed frame runs before the benchmark loop.
    bench.replaceFrame();
    for (auto _ : state) {
        bench.replaceFrame();
    }
    // Bare is averaged over 5000 calls and lists over 50, outside the loop; x_bare is their ratio,
    // e.g. 600 µs / 2 µs = 300, under the 500 goal.
    const double bare = paletteMicroseconds([&] { bench.bareFrame(); }, 5000);
    const double lists = paletteMicroseconds([&] { bench.replaceFrame(); }, 50);
    // The uses counter sums only the font and key colour uses of layer 0.
    const PaletteUses uses = collectPaletteUses(*bench.unit, 0, kPaletteFrom);
    state.counters["uses"] = static_cast<double>(uses.fontUses.size() + uses.keyUses.size());
    state.counters["x_bare"] = lists / bare;
}

} // namespace

BENCHMARK(BM_PaletteBareFrame);
BENCHMARK(BM_PaletteReplaceListsFrame)->Unit(benchmark::kMicrosecond);
