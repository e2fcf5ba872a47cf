// One frame of the keypad configuration editor, ImGui to draw lists, on a full configuration (8 units
// x 256 keys in both layers with colours, labels, commands, formula-result datarefs, and 100
// formulas): the Keys tab, and the Keys tab with the colour palette's replace lists built over the
// unit's 256 keys. Beside them the bare frame of the same window: Begin, one line, End. Goal: the
// Keys tab within 100x the bare frame, the replace lists within 500x.
#include "EditorBenchHost.h"
#include "bench/BenchDataRefs.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "tests/config/FullConfiguration.h"
#include "xpsim/Host.h"
#include "xpsim/Simulator.h"
#include "xpsim/SimulatorFiles.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <memory>
#include <string>

namespace {

constexpr int kBenchFormulas = 100;

// The editor whose frame runs without X-Plane's draw callback: the same contents, no GL.
class FrameBenchEditor : public KeyPadKeyEditWidget {
  public:
    using KeyPadKeyEditWidget::KeyPadKeyEditWidget;

    template <typename Draw> void frame(Draw&& draw) {
        ImGui::SetCurrentContext(Context());
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Tovenal Configuration Editor", nullptr, windowFlags);
        draw();
        ImGui::End();
        ImGui::Render();
    }

    void contents() { BuildContents(); }
};

void addFormulaResults(KeyPadConfiguration& configuration) {
    for (int i = 0; i < kBenchFormulas; ++i) {
        configuration.formulas.addPending = true;
        configuration.formulas.addPendingItem();
        configuration.formulas.items.back().setExpression("{test/floats[" + std::to_string(i % 8) + "]} * 2");
    }
    for (int unit = 0; unit < kKeyPadUnitCount; ++unit) {
        for (int shift = 0; shift < 2; ++shift) {
            for (int k = 0; k < kKeyPadKeyCount; ++k) {
                configuration.unit(unit).key(shift, k).numericDataref.bindByName(
                    "QNT/Tovenal/FormulaFloat[" + std::to_string(k % kBenchFormulas) + "]");
            }
        }
    }
}

struct EditorFrameBench {
    EditorFrameBench() {
        defineLargeKeypadDataRefs();
        xpsim::DataRefDefinition results;
        results.name = "QNT/Tovenal/FormulaFloat";
        results.types = xplmType_FloatArray;
        results.size = 100;
        xpsim::sim().datarefs.defineSimulators(results);
        createBenchCommand();
        KeyPadConfiguration& configuration =
            KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
        fillLargeConfiguration(configuration);
        addFormulaResults(configuration);
        editor = std::make_unique<FrameBenchEditor>(0, 550, 965, 0);
        editor->InitContext();
        ImGuiContext* saved = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(editor->Context());
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(965.0f, 550.0f);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        ImGui::SetCurrentContext(saved);
        editor->selectKey(0, 17);
        for (int warm = 0; warm < 3; ++warm) {
            editor->frame([this] { editor->contents(); });
        }
    }

    ~EditorFrameBench() {
        editor.reset();
        KeyPadConfigurationManager::destroyInstance();
    }

    xpsim::Host& host = editorBenchHost();
    std::unique_ptr<FrameBenchEditor> editor;
};

EditorFrameBench& bench() {
    static EditorFrameBench instance;
    return instance;
}

void drawBareFrame(FrameBenchEditor& editor) {
    editor.frame([] { ImGui::TextUnformatted("Tovenal Configuration Editor"); });
}

// The step on the editor, reported against the bare frame of the same window.
template <typename Step> void measureAgainstBareEditorFrame(benchmark::State& state, Step&& step) {
    FrameBenchEditor& editor = *bench().editor;
    measureAgainstBareFrame(
        state, [&] { drawBareFrame(editor); }, [&] { step(editor); });
}

void BM_BareEditorFrame(benchmark::State& state) {
    FrameBenchEditor& editor = *bench().editor;
    for (auto _ : state) {
        drawBareFrame(editor);
    }
}
BENCHMARK(BM_BareEditorFrame)->Unit(benchmark::kMicrosecond);

void BM_EditorKeysTabFrame(benchmark::State& state) {
    measureAgainstBareEditorFrame(state,
                                  [](FrameBenchEditor& editor) { editor.frame([&] { editor.contents(); }); });
}
BENCHMARK(BM_EditorKeysTabFrame)->Unit(benchmark::kMicrosecond);

// The palette rebuilt over the shown layer's 256 keys, as the replace lists need, then the frame.
void BM_EditorPaletteReplaceFrame(benchmark::State& state) {
    measureAgainstBareEditorFrame(state, [](FrameBenchEditor& editor) {
        editor.rebuildColorPalette(true);
        editor.frame([&] { editor.contents(); });
    });
}
BENCHMARK(BM_EditorPaletteReplaceFrame)->Unit(benchmark::kMicrosecond);

} // namespace
