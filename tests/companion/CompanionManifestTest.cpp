// The companion's manifest as a Linux Stream Deck host reads it.
#include "TempFolder.h"

#include "platform/sdapp/CompanionLaunch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kAction = R"("Actions": [{"UUID": "org.tovenal.streamdeck.launch"}])";

// The shipped manifest: the executable a Linux host runs, beside the macOS entry it keeps.
TEST(CompanionManifest, TheShippedManifestStartsOnALinuxHost) {
    CompanionManifest manifest;
    std::string error;
    ASSERT_TRUE(readCompanionManifest(SD_PLUGIN_SOURCE_FOLDER, manifest, error)) << error;
    EXPECT_EQ(manifest.codePath, "SD-Tovenal");
    EXPECT_EQ(manifest.actionUuid, "org.tovenal.streamdeck.launch");
    const std::string text = readWholeFile(std::string(SD_PLUGIN_SOURCE_FOLDER) + "/manifest.json");
    EXPECT_NE(text.find(R"("Platform": "mac")"), std::string::npos);
    EXPECT_NE(text.find(R"("CodePath": "SD-Tovenal")"), std::string::npos);
}

TEST(CompanionManifest, ALinuxHostRunsCodePathLinElseCodePathAndRefusesAManifestWithoutLinux) {
    const struct {
        const char* name;
        std::string members;
        const char* codePath; // null: refused
    } cases[] = {
        {"CodePathLin first",
         R"("OS": [{"Platform": "mac"}, {"Platform": "linux"}], "CodePath": "mac-program",
             "CodePathLin": "linux-program")",
         "linux-program"},
        {"CodePath without CodePathLin", R"("OS": [{"Platform": "linux"}], "CodePath": "program")",
         "program"},
        {"macOS only", R"("OS": [{"Platform": "mac", "MinimumVersion": "10.15"}], "CodePath": "program")",
         nullptr},
        {"no OS list", R"("CodePath": "program", "CodePathLin": "program")", nullptr},
        {"linux without a program", R"("OS": [{"Platform": "linux"}])", nullptr},
    };
    for (const auto& c : cases) {
        const TempFolder folder;
        writeTextFile(folder.file("manifest.json"), "{" + c.members + ", " + kAction + "}");
        CompanionManifest manifest;
        std::string error;
        const bool read = readCompanionManifest(folder.path().string(), manifest, error);
        if (c.codePath == nullptr) {
            EXPECT_FALSE(read) << c.name;
            EXPECT_FALSE(error.empty()) << c.name;
        } else {
            ASSERT_TRUE(read) << c.name << ": " << error;
            EXPECT_EQ(manifest.codePath, c.codePath) << c.name;
        }
    }
    const TempFolder folder;
    writeTextFile(folder.file("manifest.json"),
                  std::string(R"({"OS": [{"Platform": "mac"}], "CodePath": "p", )") + kAction + "}");
    CompanionManifest manifest;
    std::string error;
    EXPECT_FALSE(readCompanionManifest(folder.path().string(), manifest, error));
    EXPECT_NE(error.find("no \"linux\" platform"), std::string::npos) << error;
}

} // namespace
