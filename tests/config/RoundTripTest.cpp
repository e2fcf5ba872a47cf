// A saved configuration read back compares equal to what was saved, for the sample aircraft's
// configuration and for one that uses every member of every record.
#include "plugin/config/ConfigurationSaving.h"
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "tests/config/ConfigFixture.h"
#include "tests/config/FullConfiguration.h"

namespace {

class RoundTripTest : public ConfigFixture {
  protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        // The image store's part of a load, as far as the file's image list goes.
        KeypadLoadSteps steps;
        steps.registerImage = [this](const ImageReference& image) {
            if (image.Base64.empty())
                return;
            ImageReference cached = cachedImage(image.Name, image.Base64, image.Path);
            manager->cachedImages.emplace(cached.UUID, cached);
        };
        setKeypadLoadSteps(steps);
    }

    // Saves the configuration as the file name, then reads that file back into it.
    std::string saveAndReload(const std::string& name) {
        const std::string saved =
            configurationDocumentText(writeKeyPadConfiguration(configuration(), false), false);
        configuration().setPath(writeFile(name, saved));
        host->clearLog();
        EXPECT_TRUE(loadKeyPadConfiguration(configuration())) << host->logText();
        return saved;
    }
};

TEST_F(RoundTripTest, TheSampleConfigurationReadsCleanAndComesBackAsSaved) {
    const std::string samplePath = host->root() + "Aircraft/Demo/X-Keys_Demo.json";
    const std::string sample = readFile(samplePath);
    ASSERT_FALSE(sample.empty());
    configuration().setPath(samplePath);
    ASSERT_TRUE(loadKeyPadConfiguration(configuration())) << host->logText();
    EXPECT_TRUE(logLines().empty()) << host->logText();

    // The sample is the writer's own text: without its date it is the comparison text.
    nlohmann::json document = nlohmann::json::parse(sample);
    document["Tovenal Configuration"].erase("Last Saved Date");
    EXPECT_TRUE(sameText(configuration().snapshot, configurationDocumentText(document, false)));

    const std::string before = keyPadConfigurationText(configuration());
    EXPECT_TRUE(sameText(before, configuration().snapshot));
    const std::string saved = saveAndReload("saved.json");
    EXPECT_NE(saved.find("\"Last Saved Date\": "), std::string::npos);
    EXPECT_TRUE(sameText(configuration().snapshot, before));

    const KeyPadUnit& unit = configuration().unit(0);
    EXPECT_EQ(unit.Name, "Demo Panel");
    EXPECT_EQ(unit.key(0, 1).defaultCommandSet.commands.at(0).mode, kModeContinuous);
    EXPECT_TRUE(unit.key(0, 2).useConditionalCommands);
    EXPECT_TRUE(unit.key(0, 0).logicDataref.isValid());
    EXPECT_EQ(unit.key(0, 0).keyColors.items.size(), 2u);
    EXPECT_EQ(unit.key(0, 3).conditionalLabels.items.at(0).lines.at(1).segments.at(0).type,
              LabelSegment::kNumericData);
    EXPECT_EQ(unit.key(0, 3).conditionalLabels.items.at(0).lines.at(1).segments.at(0).dataref.FormulaID,
              configuration().formulas.items.at(0).ID);
    ASSERT_EQ(configuration().expressiveCommands.size(), 1u);
    EXPECT_EQ(configuration().expressiveCommands[0].Name, "Heading plus ten");
    ASSERT_EQ(configuration().virtualDeviceLayouts.size(), 1u);
    EXPECT_EQ(configuration().virtualDeviceLayouts[0].Name, "Demo Keypad");
}

// The text without its "Last Saved Date" line, which every save rewrites.
std::string withoutSavedDate(std::string text) {
    const std::size_t member = text.find("\"Last Saved Date\"");
    if (member != std::string::npos)
        text.erase(member, text.find('\n', member) - member);
    return text;
}

// Drag factors, radio values, font scales and multipliers are held as floats: a save writes each as
// the shortest number that reads back the same, as a pilot typed it into the file.
TEST_F(RoundTripTest, AFileWithFloatMembersSavesBackByteForByte) {
    const std::string fixture = readFile(std::string(CONFIG_FIXTURES) + "/FloatMembers.json");
    ASSERT_NE(fixture.find("\"Font Scale\": 1.1,"), std::string::npos);
    ASSERT_TRUE(loadText(fixture, "floats.json")) << host->logText();
    EXPECT_TRUE(logLines().empty()) << host->logText();
    ASSERT_EQ(saveConfiguration(configuration()), "");
    const std::string saved = readFile(path("floats.json"));
    EXPECT_NE(saved, fixture) << "the save wrote its own date";
    EXPECT_TRUE(sameText(withoutSavedDate(saved), withoutSavedDate(fixture)));
}

TEST_F(RoundTripTest, EveryMemberOfEveryRecordComesBackAsSaved) {
    fillFullConfiguration(configuration(), manager->cachedImages);
    const std::string before = keyPadConfigurationText(configuration());
    saveAndReload("full.json");
    EXPECT_TRUE(logLines().empty()) << host->logText();
    EXPECT_TRUE(sameText(configuration().snapshot, before));
    EXPECT_TRUE(sameText(keyPadConfigurationText(configuration()), before));

    // Lists of more than ten entries keep their order.
    ASSERT_EQ(configuration().virtualDeviceLayouts.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(configuration().virtualDeviceLayouts[i].Name, "Layout " + std::to_string(i));
    const ExpressiveCommand& command = configuration().expressiveCommands.at(0);
    ASSERT_EQ(command.variables.size(), 12u);
    EXPECT_EQ(command.variables[10].getName(), "X10");
    const LabelLine& line = configuration().unit(0).key(0, 37).conditionalLabels.items.at(0).lines.at(0);
    ASSERT_EQ(line.segments.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(line.segments[i].type, static_cast<int>(i % LabelSegment::kTypeCount));

    // Both images of the keys are listed once, with their bytes.
    const nlohmann::json saved = nlohmann::json::parse(readFile(configuration().filePath));
    const nlohmann::json& images = saved["Tovenal Configuration"]["Images"];
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images["0"]["Name"], "blank.png");
    EXPECT_EQ(images["1"]["Path"], "Buttons/red.png");
    EXPECT_FALSE(images["1"]["Base64"].get<std::string>().empty());
}

TEST_F(RoundTripTest, WritingNamesUnitsThatHaveKeysAndSkipsEmptyOnes) {
    KeyPadUnit& unit = configuration().unit(4);
    unit.key(0, 9).Name = "only key";
    const nlohmann::json document = writeKeyPadConfiguration(configuration(), true);
    const nlohmann::json& units = document["Tovenal Configuration"]["UNITS"];
    EXPECT_EQ(units.size(), 1u);
    EXPECT_EQ(units["4"]["Name"], "Unit 4");
    EXPECT_EQ(unit.Name, "Unit 4");
    EXPECT_EQ(units["4"]["SHIFT"]["0"]["KEYS"].size(), 1u);
    EXPECT_EQ(units["4"]["SHIFT"]["0"]["KEYS"]["9"].size(), 17u);
    EXPECT_FALSE(units["4"]["SHIFT"].contains("1"));
    EXPECT_FALSE(document["Tovenal Configuration"].contains("Last Saved Date"));
    EXPECT_EQ(document["Tovenal Configuration"]["Json Version"], 3);
}

TEST_F(RoundTripTest, TextThatIsNotUtf8NeverBreaksTheComparisonText) {
    configuration().unit(0).key(0, 0).Name = std::string("bad \xff\xfe name");
    std::string text;
    ASSERT_NO_THROW(text = keyPadConfigurationText(configuration()));
    EXPECT_NE(text.find("bad \xEF\xBF\xBD\xEF\xBF\xBD name"), std::string::npos);
    EXPECT_THROW(configurationDocumentText(writeKeyPadConfiguration(configuration(), false), false),
                 nlohmann::json::exception);
}

} // namespace
