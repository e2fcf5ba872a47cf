// The Stream Deck configuration in the running plugin: loaded with the aircraft, its problems in
// the log window, its unsaved edits copied before another aircraft loads.
#include "plugin/base/PluginSettings.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/config/ImageStore.h"
#include "plugin/core/ExpressiveCommandLookup.h"
#include "plugin/core/FrameLoop.h"
#include "plugin/streamdeck/StreamDeckManager.h"
#include "tests/core/PluginFixture.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// The configuration held by the manager's single instance, which is the one the plugin loaded for
// the current aircraft; each test reads it only after the frames that load it.
SDConfiguration& streamDeckDocument() {
    return StreamDeckManager::getInstance()->getConfiguration();
}

// Builds a version-2 document with one key at index 0 and one expressive command named "sd
// expression" whose expression is "1". The "aircraft" comments text lets the broken-file test
// check that what was read before a problem is kept.
json sdAircraftFile(const json& keyObject) {
    return {{"Json Version", 2},
            {"Comments", "aircraft"},
            {"Keys", {{"0", {{"Key Index", 0}, {"Key", keyObject}}}}},
            {"Expressive Commands", {{"0", {{"Name", "sd expression"}, {"Expression", "1"}}}}}};
}

// The aircraft's own Stream Deck file (or none), written before the plugin starts.
class StreamDeckAircraftTest : public PluginFixture {
  protected:
    // Removing the aircraft file first keeps a file written by an earlier test from loading. An
    // empty text writes no file, which is how the default-file case leaves the aircraft without
    // one.
    void prepare() override {
        std::filesystem::remove(aircraftFile());
        if (!aircraftFileText.empty())
            writeFile(aircraftFile(), aircraftFileText);
        if (!defaultFileText.empty())
            writeFile(pluginFolder() + "Tovenal-SD.json", defaultFileText);
    }

    // The edited-document test sets this flag; clearing it here keeps it from reaching the next
    // test.
    void TearDown() override {
        streamDeckEditorUsed = false;
        PluginFixture::TearDown();
    }

    // The edited-document test expects the copy in AutoSave to keep this file name after a prefix,
    // as "_Tovenal-SD_Demo.json".
    std::string aircraftFile() const { return aircraftFolder() + "Tovenal-SD_Demo.json"; }

    // The key's empty comments are what the edited-document test expects back once the aircraft's
    // file is loaded again.
    std::string aircraftFileText = sdAircraftFile({{"Name", "gear"}, {"Comments", ""}}).dump(4);
    // Empty here, so no default file is written unless a subclass fills it.
    std::string defaultFileText;
};

TEST_F(StreamDeckAircraftTest, TheAircraftFileLoadsAndItsExpressiveCommandsComeFirst) {
    // Three frames let the first load of the configurations happen before anything is checked.
    host->runFrames(3);
    EXPECT_EQ(streamDeckDocument().findKey("gear"), 0);
    EXPECT_FALSE(streamDeckDocument().loadedFromDefault);
    EXPECT_FALSE(streamDeckDocument().hasUnsavedChanges());
    ExpressiveCommand* found = findExpressiveCommand("sd expression");
    ASSERT_NE(found, nullptr);
    // The pointers compare equal, so the lookup hands back the document's own first element rather
    // than an equal command found elsewhere.
    EXPECT_EQ(found, &streamDeckDocument().expressiveCommands.front());
}

TEST_F(StreamDeckAircraftTest, RebuildingTheImageStoreBindsTheStreamDeckBackgroundsAgain) {
    host->runFrames(3);
    ImageReference image;
    image.Name = "dot.png";
    image.Base64 =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
    // registerImage returns the key the store holds the image under. Only that key goes into the
    // background, so the reference has no name until it is bound again.
    const std::string key = registerImage(*KeyPadConfigurationManager::getInstance(), image);
    ColorItem background;
    background.backgroundImageMode = ColorItem::kOneImage;
    background.imageReference.UUID = key;
    // The file gives slot 2 no name; any slot would show the binding.
    streamDeckDocument().keys[2].backgrounds.addItem(background);

    // Rebuilding the cache must bind the document's references again, filling the name from the
    // store through the key.
    reloadImageCache();

    const ImageReference& bound = streamDeckDocument().keys[2].backgrounds.items[0].imageReference;
    EXPECT_EQ(bound.Name, "dot.png");
    EXPECT_EQ(bound.UUID, key);
}

class StreamDeckDefaultFileTest : public StreamDeckAircraftTest {
  protected:
    void prepare() override {
        // Leaves no aircraft file and writes a default file that holds only its comments.
        aircraftFileText.clear();
        defaultFileText = json{{"Comments", "default"}}.dump();
        StreamDeckAircraftTest::prepare();
    }
};

TEST_F(StreamDeckDefaultFileTest, AnAircraftWithoutAFileTakesTheDefault) {
    host->runFrames(3);
    EXPECT_EQ(streamDeckDocument().comments, "default");
    EXPECT_TRUE(streamDeckDocument().loadedFromDefault);
    EXPECT_EQ(streamDeckDocument().filePath, pluginFolder() + "Tovenal-SD.json");
}

class StreamDeckBrokenFileTest : public StreamDeckAircraftTest {
  protected:
    void prepare() override {
        // The key object has no "Name", which the reader reports as a problem while it goes on
        // reading the rest.
        aircraftFileText = sdAircraftFile({{"Comments", "no name"}}).dump(4);
        StreamDeckAircraftTest::prepare();
    }
};

TEST_F(StreamDeckBrokenFileTest, ProblemsAreLoggedAndShownInTheLogWindow) {
    host->runFrames(3);
    EXPECT_TRUE(logHasLine("Tovenal: [ERROR] Reading Stream Deck Configuration: " + aircraftFile()))
        << host->logText();
    EXPECT_NE(host->findWindow("Error(s) in the Stream Deck configuration files"), nullptr);
    EXPECT_EQ(streamDeckDocument().comments, "aircraft") << "what could be read stays";
}

TEST_F(StreamDeckAircraftTest, AnEditedDocumentWarnsAndIsCopiedBeforeTheNextAircraft) {
    host->runFrames(3);
    // The edit exists only in memory; the flag is set as the editor would set it.
    streamDeckDocument().keys[0].comments = "edited";
    streamDeckEditorUsed = true;

    // Loading a plane makes the plugin reload. Before that, the edited document must be copied to
    // AutoSave and a warning shown.
    host->planeLoaded();
    host->runFrames(5);

    EXPECT_NE(host->findWindow("Warning"), nullptr);
    EXPECT_FALSE(streamDeckEditorUsed);
    std::vector<std::string> copies;
    // std::filesystem::directory_iterator throws when the folder is missing, so this loop also
    // requires the AutoSave folder to exist.
    for (const auto& entry : std::filesystem::directory_iterator(pluginFolder() + "AutoSave"))
        copies.push_back(entry.path().string());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0].find("_Tovenal-SD_Demo.json"), std::string::npos);
    EXPECT_NE(readFile(copies[0]).find("\"edited\""), std::string::npos);
    EXPECT_EQ(streamDeckDocument().keys[0].comments, "") << "the aircraft's file was loaded again";
}

} // namespace

namespace {

// The sample aircraft's own Stream Deck file, as the demo uses it.
class StreamDeckSampleTest : public PluginFixture {};

TEST_F(StreamDeckSampleTest, TheDemoFileLoadsWithoutProblems) {
    host->runFrames(3);
    SDConfiguration& document = StreamDeckManager::getInstance()->getConfiguration();
    EXPECT_EQ(host->logText().find("[ERROR]"), std::string::npos) << host->logText();
    EXPECT_EQ(document.findKey("Battery"), 0);
    EXPECT_EQ(document.findKey("AP Heading"), 1);
    ASSERT_EQ(document.findMultiEncoder("Autopilot"), 0);
    const SDMultiEncoder& dial = document.multiEncoders[0];
    ASSERT_EQ(dial.encoders.size(), 2u);
    for (const SDEncoder& encoder : dial.encoders) {
        EXPECT_NE(encoder.clockwiseCommand.handle, nullptr);
        EXPECT_NE(encoder.counterclockwiseCommand.handle, nullptr);
        ASSERT_EQ(encoder.layouts.itemCount(), 1);
        // Each encoder's single layout item must carry a 32-character uuid.
        EXPECT_EQ(encoder.layouts.items[0].uuid.size(), 32u);
    }
    // nlohmann::json equality ignores member order and spacing, so only content is compared. The
    // file's "Last Saved Date" is erased because the text written with true must equal the file
    // without it.
    json file = json::parse(readFile(aircraftFolder() + "Tovenal-SD_Demo.json"));
    file.erase("Last Saved Date");
    EXPECT_EQ(file, json::parse(document.toJsonText(true)))
        << "the sample is written as the plugin writes it";
}

} // namespace
