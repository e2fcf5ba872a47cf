// The companion's manifest as a Linux Stream Deck host reads it.
#include "TempFolder.h"

#include "platform/sdapp/CompanionLaunch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kAction = R"("Actions": [{"UUID": "org.tovenal.streamdeck.launch"}])";

// The program a host of the platform starts, and whether the file is one such a host can run.
struct PlatformProgram {
    const char* platform;
    const char* codePathMember;
    std::vector<std::string> magics;
};

const PlatformProgram kPlatformPrograms[] = {
    {"linux", "CodePathLin", {"\x7f" "ELF"}},
    {"mac", "CodePathMac", {"\xcf\xfa\xed\xfe", "\xca\xfe\xba\xbe"}},
    {"windows", "CodePathWin", {"MZ"}},
};

// The built plugin folder: a host accepts it on each platform its manifest lists, so the folder
// must carry a program for each.
TEST(CompanionManifest, TheBuiltFolderCarriesAProgramForEveryPlatformItLists) {
    const std::string folder = SD_PLUGIN_BUILT_FOLDER;
    const nlohmann::json manifest = nlohmann::json::parse(readWholeFile(folder + "/manifest.json"));
    ASSERT_TRUE(manifest["OS"].is_array());
    ASSERT_FALSE(manifest["OS"].empty());
    for (const nlohmann::json& entry : manifest["OS"]) {
        const std::string platform = entry.value("Platform", "");
        const auto known = std::find_if(std::begin(kPlatformPrograms), std::end(kPlatformPrograms),
                                        [&](const PlatformProgram& p) { return platform == p.platform; });
        ASSERT_NE(known, std::end(kPlatformPrograms)) << platform;
        const std::string program = manifest.value(known->codePathMember, manifest.value("CodePath", ""));
        const std::string bytes = readWholeFile(folder + "/" + program);
        const bool runs = std::any_of(known->magics.begin(), known->magics.end(),
                                      [&](const std::string& magic) { return bytes.rfind(magic, 0) == 0; });
        EXPECT_TRUE(runs) << "\"" << platform << "\" is listed, but " << program << " is no program for it";
    }
    CompanionManifest linux;
    std::string error;
    ASSERT_TRUE(readCompanionManifest(folder, linux, error)) << error;
    EXPECT_EQ(linux.codePath, "SD-Tovenal");
    EXPECT_EQ(linux.actionUuid, "org.tovenal.streamdeck.launch");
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

namespace {
// The fake application starts a plugin's program with what a Linux host passes: its four
// argument pairs, the "-info" naming the "linux" platform.
TEST(CompanionManifest, TheApplicationStartsTheProgramAsALinuxHostDoes) {
    const TempFolder folder;
    writeTextFile(folder.file("manifest.json"),
                  std::string(R"({"OS": [{"Platform": "linux"}], "CodePathLin": "record.sh", )") + kAction + "}");
    writeTextFile(folder.file("record.sh"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > arguments.txt\n");
    std::filesystem::permissions(folder.file("record.sh"), std::filesystem::perms::owner_all);
    CompanionManifest manifest;
    std::string error;
    ASSERT_TRUE(readCompanionManifest(folder.path().string(), manifest, error)) << error;
    const auto program = startCompanion(folder.path().string(), manifest, 4321, "UUID-1", {});
    ASSERT_EQ(program->waitForExit(std::chrono::seconds(20)), 0);

    std::vector<std::string> arguments;
    std::istringstream lines(readWholeFile(folder.file("arguments.txt")));
    for (std::string line; std::getline(lines, line);) {
        arguments.push_back(line);
    }
    ASSERT_EQ(arguments.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(arguments.begin(), arguments.begin() + 7),
              (std::vector<std::string>{"-port", "4321", "-pluginUUID", "UUID-1", "-registerEvent",
                                        "registerPlugin", "-info"}));
    const nlohmann::json info = nlohmann::json::parse(arguments[7], nullptr, false);
    ASSERT_TRUE(info.is_object()) << arguments[7];
    EXPECT_EQ(info["application"]["platform"], "linux") << arguments[7];
    EXPECT_EQ(info["plugin"]["uuid"], "UUID-1") << arguments[7];
}
} // namespace
