// Any keypad configuration that loads is shown by the editor: every panel of the key detail is
// drawn headless for each unit, both layers and sampled keys, and every main tab (formulas, units,
// layouts, include files, expressive commands, camera panel) is drawn with its per-frame work,
// then the configuration is saved to text that reads back. Nothing may crash or trip a sanitizer.
#include "plugin/base/MessageBoxes.h"
#include "plugin/config/KeyPadConfigurationReader.h"
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "plugin/config/KeypadReadingContext.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/editor/keypad/KeyDetailActions.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "xpsim/Host.h"
#include "xpsim/Simulator.h"
#include "xpsim/SimulatorFiles.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The editor whose frames run without X-Plane's draw callback.
class FuzzedEditor : public KeyPadKeyEditWidget {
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

struct FuzzWorld {
    FuzzWorld() {
        xpsim::DataRefDefinition definition;
        definition.name = "QNT/Tovenal/FormulaFloat";
        definition.types = xplmType_FloatArray;
        definition.size = 100;
        xpsim::sim().datarefs.defineSimulators(definition);
        editor = std::make_unique<FuzzedEditor>(0, 550, 965, 0);
        editor->InitContext();
        ImGui::SetCurrentContext(editor->Context());
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(965.0f, 550.0f);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }

    xpsim::Host host;
    std::unique_ptr<FuzzedEditor> editor;
};

FuzzWorld& world() {
    static FuzzWorld instance;
    return instance;
}

bool readFuzzedDocument(KeyPadConfiguration& configuration, const nlohmann::json& document) {
    setReadingJsonVersion(0);
    try {
        readKeyPadConfiguration(configuration, document, KeypadReadMode::Normal, "fuzz.json");
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

void drawEveryPanel(FuzzedEditor& editor, KeyPadConfiguration& configuration, int sampledKey) {
    for (int unit = 0; unit < kKeyPadUnitCount; ++unit) {
        for (int layer = 0; layer < 2; ++layer) {
            configuration.unit(unit).currentShift = layer;
            for (const int key : {0, 1, 255, sampledKey}) {
                editor.selectKey(unit, key);
                // Twice: the first frame after a layer change draws nothing.
                editor.frame([&] { editor.contents(); });
                editor.frame([&] { editor.contents(); });
                KeyPadKey* shown = selectedEditorKey(KeyDetailSelection{unit, key});
                if (shown == nullptr) {
                    std::abort();
                }
                const bool hardware = configuration.unit(unit).hardwareUnit;
                editor.frame([&] {
                    for (const KeyDetailTab tab : shownKeyDetailTabs(*shown, hardware)) {
                        editor.drawKeyDetailTabBody(tab, *shown);
                    }
                });
            }
        }
    }
}

const char* const kFuzzedMainTabs[] = {"Global Formulas",        "Units",
                                       "Virtual Device Layouts", "Include Files",
                                       "Expressive Commands",    "Vistrel Configuration",
                                       "Configuration Comments"};

void drawEveryMainTab(FuzzedEditor& editor) {
    for (const char* tab : kFuzzedMainTabs) {
        editor.selectMainTab(tab);
        editor.frame([&] { editor.contents(); });
        editor.frame([&] { editor.contents(); });
    }
    // The next input begins on the Keys tab, as the editor opens.
    editor.selectMainTab("Keys");
    editor.frame([&] { editor.contents(); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld& fuzz = world();
    fuzz.host.clearLog();
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(data, data + size);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    configuration.reset();
    if (readFuzzedDocument(configuration, document)) {
        drawEveryPanel(*fuzz.editor, configuration, static_cast<int>(size % 256));
        drawEveryMainTab(*fuzz.editor);
        const std::string saved = keyPadConfigurationText(configuration);
        if (!nlohmann::json::accept(saved)) {
            std::abort();
        }
    }
    configuration.reset();
    fuzz.editor->closePages();
    destroyMessageBoxQueue();
    return 0;
}
