#pragma once
#include "plugin/editor/common/KeptFilter.h"
#include "plugin/editor/common/ListDragDrop.h"
#include "plugin/model/CommandSet.h"
#include "plugin/model/ConditionalCommandItem.h"
#include "plugin/model/ExpressiveCommand.h"
#include "plugin/model/Formula.h"
#include "plugin/model/NewDataRef.h"

#include <imgui.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CommandDatarefCatalog;
class ConditionalSpeechSet;
class ConditionsBase;
class ExpressiveDataref;
class LabelSegment;
class LogicTest;
class VistrelConfiguration;
struct ImageReference;
class KeyPadConfigurationManager;
class KeyPadUnit;
struct CatalogDataref;

// The second base of every editor window: the state of the panels the editors share (here the
// Finders panel with its command and dataref finders and dataref pages) and the shared buttons.
// Each window has its own. Building one makes sure the configuration manager exists and gives the
// catalog fresh lists. Main thread only.
class KeyPadUtilities {
  public:
    enum FinderMode { kNoFinder = 0, kCommandFinder = 1, kDatarefFinder = 2 };
    static constexpr size_t kFilterLength = 199;

    KeyPadUtilities();
    virtual ~KeyPadUtilities();
    KeyPadUtilities(const KeyPadUtilities&) = delete;
    KeyPadUtilities& operator=(const KeyPadUtilities&) = delete;

    // The unit whose Hardware Unit flag the shared panels consult.
    virtual KeyPadUnit* getEditUnit() = 0;

    // The Finders panel: bit 1 of the mask offers the command finder, bit 2 the dataref finder.
    void drawFinders(int mask);
    void drawCommandFinder();
    void drawDatarefFinder();

    // Editors hold command tracking while a finder is chosen (the finder window by its own rule).
    void holdCommandTrackingByMode();
    void releaseCommandTracking();
    bool holdsCommandTracking() const { return commandTrackingStarted; }
    // A start of tracking that the window made itself.
    void markCommandTrackingHeld() { commandTrackingStarted = true; }

    bool clipboardButton(const std::string& id, bool paste);
    bool deleteButton(uint64_t id, const std::string& tooltip);
    static void drawStatusMarker(const std::string& text, bool warning, bool info);
    static void drawHelpMarker(const std::string& text);

    // The finder's state, also for tests that drive it without drawing.
    int finderMode = kNoFinder;
    std::string commandFilter;
    std::string datarefFilter;
    bool showLastActiveCommands = false;
    bool checkArrayChanges = false;
    std::vector<std::string> valueTexts;
    std::vector<std::string> valueSnapshot;
    NewDataRef heldDataref; // the value editor's copy; its page is open while it is bound
    std::string validationText;
    int widgetCounter = 0;
    ImFont* iconFont = nullptr;
    ImFont* fixedFont = nullptr;

    // ---- panels shared by the keypad, Stream Deck and X-Touch Mini editors ----
    // The ordered commands of a command set, edited in place.
    void drawCommandList(std::vector<KeyCommand>& commands);
    // Speech texts chosen by logic tests, shown against the key's logic dataref.
    void drawSpeechSet(ConditionalSpeechSet& speech, ExpressiveDataref& logicDataref);
    // One dataref field group; "Define Expression" opens the formula page.
    void drawDatarefEditor(NewDataRef& dataref, bool numeric, bool slave, bool variable, bool byteArray,
                           bool limitedModes);
    // The numbered, draggable tests of a conditional set with their live results.
    void drawLogicTestList(std::vector<LogicTest*>& tests, ConditionsBase& set,
                           ExpressiveDataref& logicDataref);
    // One test; true when Negate, the type or the Compare Value changed this frame.
    bool drawLogicTestEditor(LogicTest& test, ExpressiveDataref& logicDataref, bool allowClickTypes);
    // The pages that replace a window's content while open.
    void drawDataSourceView();
    void drawFormulaEditor(Formula& formula);
    void drawFormulaView();
    void drawImageSelector(ImageReference& image);
    void drawExtendedAsciiInsert(LabelSegment& segment);

    // ---- expressive commands and camera-plugin panels ----
    // One list of expressive commands edited in place: the list on the left, the selected one
    // on the right.
    void drawExpressiveCommands(std::vector<ExpressiveCommand>& commands);
    void drawExpressiveCommands(std::list<ExpressiveCommand>& commands);
    // The camera plugin's configuration carried by a keypad or Stream Deck configuration.
    void drawVistrelConfiguration(VistrelConfiguration& configuration);

  private:
    template <class Commands> void drawExpressiveCommandsOf(Commands& commands);
    void drawExpressiveCommandDetail(ExpressiveCommand& command, int frame);
    void drawExpressiveResultTab(ExpressiveCommand& command);
    void drawExpressiveVariablesTab(ExpressiveCommand& command);
    void drawExpressiveExpressionTab(ExpressiveCommand& command, int frame);
    void drawCameraInfoTab(VistrelConfiguration& configuration);
    void drawCameraFileTab(VistrelConfiguration& configuration);

  public:
    // The formula page and the data-source page point into the document: closed whenever it is
    // reloaded, reverted, cleared, switched or the pointed-to part is replaced.
    Formula* formulaPage = nullptr;
    LogicTest* dataSourcePage = nullptr;
    void closePages() {
        formulaPage = nullptr;
        dataSourcePage = nullptr;
        ++documentGeneration;
    }
    // Every list of the editor: a row drag started before the document was replaced drops
    // nowhere (see ListDragDrop.h).
    uint32_t documentGeneration = 0;
    bool autoSelect = false;
    int dragSourceIndex = 0;
    bool commentsShown = false;
    std::string categoryPrefix;

    // The detail page's dataref, kept by name: a rebuild of the catalog makes new entries, so the
    // page finds its dataref again or closes.
    void openDetail(const std::string& name);
    void closeDetail();
    CatalogDataref* detailDataref();
    bool hasDetail() const { return !detailName.empty(); }
    // The value editor on a copy of a listed dataref at an element.
    void openValueEditor(const NewDataRef& dataref, int element);
    // A new element for the value editor, clamped to the array.
    void setHeldDatarefIndex(int element);

    // Expressive commands tried with Dual Trigger, released on a later frame by name.
    void tryExpressiveCommand(ExpressiveCommand& command);
    void releaseTriedExpressiveCommands();

    // The rows the finders show, kept between frames.
    const std::vector<uint32_t>& shownCommandRows();
    const std::vector<uint32_t>& shownDatarefRows();

    // Shared with the other panels of an editor.
    KeyPadConfigurationManager* configurationManager = nullptr;
    Formula scratchFormula;
    ConditionalCommandItem scratchConditionalCommand;
    ExpressiveCommand scratchExpressiveCommand;
    std::string scratchText;
    int expressionAreaHeight = 200;
    int commentAreaHeight = 200;
    std::string imageNameFilter;
    int imageFolderIndex = 0;
    int extendedCharacterCode = 128;

  private:
    void drawFinderChoice(int mask);
    void drawCommandHistory();
    void drawFinderCommandList();
    void drawExpressiveCommandList();
    void drawChangeScanLine(CommandDatarefCatalog& catalog);
    void drawChangeScanTiming(CommandDatarefCatalog& catalog);
    void drawDatarefList(CommandDatarefCatalog& catalog);
    void drawDatarefRow(CatalogDataref& entry, uint32_t row, bool changesOnly);
    void drawDatarefValue(NewDataRef& dataref, uint32_t row);
    void drawDetailPage(CatalogDataref& entry);
    void drawDetailCells(NewDataRef& dataref);
    void drawValueEditor();
    void startCommandTrackingHold(bool rebuild);
    // The command list's rows; false when the row changed the list.
    bool drawCommandRow(std::vector<KeyCommand>& commands, std::size_t index);
    void drawCommandModeCombo(KeyCommand& command);

    bool commandTrackingStarted = false;
    std::string detailName;
    CatalogDataref* detailEntry = nullptr;
    uint64_t detailGeneration = 0;
    std::vector<std::string> pendingReleases;
    int pendingReleaseFrame = -1;
    KeptFilter commandRows;
    KeptFilter datarefRows;
};
