// One frame of the Stream Deck editor, ImGui to draw lists, on a full document (512 named keys
// with commands, labels and backgrounds, 64 dials of one to three encoders): the Key Definitions
// tab as the window draws it, and the Definition List sorted by Function Name with a filter that
// every row passes, so each frame filters and sorts all 512 keys (or 64 dials) and builds the rows
// in view. Beside them the bare frame of the same window: Begin, one line, End. Goal: each within
// 200x the bare frame.
#include "EditorBenchHost.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/editor/streamdeck/SDEditWidget.h"
#include "plugin/streamdeck/StreamDeckManager.h"
#include "tests/config/FullStreamDeckConfiguration.h"

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <memory>

namespace {

constexpr float kSDBenchWidth = 1030.0f;
constexpr float kSDBenchHeight = 550.0f;

// The editor whose frame runs without X-Plane's draw callback: the same contents, no GL.
class SDFrameBenchEditor : public SDEditWidget {
  public:
    SDFrameBenchEditor()
        : SDEditWidget(0, static_cast<int>(kSDBenchHeight), static_cast<int>(kSDBenchWidth), 0, 1) {}

    template <typename Draw> void frame(Draw&& draw) {
        ImGui::SetCurrentContext(Context());
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Stream Deck Configuration Editor", nullptr, windowFlags | ImGuiWindowFlags_MenuBar);
        draw();
        ImGui::End();
        ImGui::Render();
    }

    void contents() { BuildContents(); }
};

struct SDEditorFrameBench {
    SDEditorFrameBench() {
        editorBenchHost();
        GlobalSettings().disableStreamDeck = true; // no link thread beside the frames
        fillFullStreamDeckConfiguration(StreamDeckManager::getInstance()->getConfiguration(), "");
        editor = std::make_unique<SDFrameBenchEditor>();
        editor->InitContext();
        ImGuiContext* saved = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(editor->Context());
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(kSDBenchWidth, kSDBenchHeight);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        ImGui::SetCurrentContext(saved);
        for (int warm = 0; warm < 3; ++warm) {
            editor->frame([this] { editor->contents(); });
        }
    }

    ~SDEditorFrameBench() {
        editor.reset();
        StreamDeckManager::destroyInstance();
    }

    std::unique_ptr<SDFrameBenchEditor> editor;
};

SDEditorFrameBench& sdBench() {
    static SDEditorFrameBench instance;
    return instance;
}

void drawBareSDFrame(SDFrameBenchEditor& editor) {
    editor.frame([] { ImGui::TextUnformatted("Stream Deck Configuration Editor"); });
}

// The step on the editor, reported against the bare frame of the same window.
template <typename Step> void measureAgainstBareSDFrame(benchmark::State& state, Step&& step) {
    SDFrameBenchEditor& editor = *sdBench().editor;
    measureAgainstBareFrame(
        state, [&] { drawBareSDFrame(editor); }, [&] { step(editor); });
}

void BM_SDBareEditorFrame(benchmark::State& state) {
    SDFrameBenchEditor& editor = *sdBench().editor;
    for (auto _ : state) {
        drawBareSDFrame(editor);
    }
}
BENCHMARK(BM_SDBareEditorFrame)->Unit(benchmark::kMicrosecond);

// The whole window with its first tab, "Key Definitions", on the selected key.
void BM_SDKeyDefinitionsTabFrame(benchmark::State& state) {
    sdBench().editor->selectedAppendMode = false;
    measureAgainstBareSDFrame(state,
                              [](SDFrameBenchEditor& editor) { editor.frame([&] { editor.contents(); }); });
}
BENCHMARK(BM_SDKeyDefinitionsTabFrame)->Unit(benchmark::kMicrosecond);

// Brings the tab of that label to the front in whichever tab bar of the editor has it.
void selectSDBenchTab(SDFrameBenchEditor& editor, const char* label) {
    ImGuiContext& g = *editor.Context();
    for (int n = 0; n < g.TabBars.GetMapSize(); ++n) {
        ImGuiTabBar* bar = g.TabBars.TryGetMapData(n);
        const ImGuiID id = bar != nullptr ? ImHashStr(label, 0, bar->ID) : 0;
        if (bar != nullptr && ImGui::TabBarFindTabByID(bar, id) != nullptr) {
            bar->NextSelectedTabId = id;
        }
    }
}

// The Definition List's rows of the tab shown: the 512 keys or the 64 dials.
void measureSDDefinitionList(benchmark::State& state, const char* tab) {
    SDFrameBenchEditor& editor = *sdBench().editor;
    GlobalSettings().sdDefListSortBy = 1; // Function Name
    editor.showDefined = true;
    editor.showUndefined = true;
    editor.filter = " "; // in every Name of the full document: "key N", "dial N"
    const auto draw = [&] { editor.drawDefinitionList(); };
    editor.frame(draw);
    selectSDBenchTab(editor, tab);
    editor.frame(draw);
    measureAgainstBareSDFrame(state, [&](SDFrameBenchEditor& bench) { bench.frame(draw); });
}

void BM_SDDefinitionListKeysFrame(benchmark::State& state) {
    measureSDDefinitionList(state, "Keys##KeyDefinitions");
}
BENCHMARK(BM_SDDefinitionListKeysFrame)->Unit(benchmark::kMicrosecond);

void BM_SDDefinitionListDialsFrame(benchmark::State& state) {
    measureSDDefinitionList(state, "Encoders##EncoderDefinitions");
}
BENCHMARK(BM_SDDefinitionListDialsFrame)->Unit(benchmark::kMicrosecond);

} // namespace
