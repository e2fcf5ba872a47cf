#pragma once
#include "SD-Tovenal/Logger.h"
#include "SD-Tovenal/Tovenal.h"
#include "SD-Tovenal/XPlaneManager.h"

#include "RecordingConnection.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The companion's plugin object with a recording Stream Deck connection, in a fresh working
// folder with "images" and "layouts", two levels inside the test's own temporary folder: a name
// that climbs two folders out still lands where the test looks. The link manager exists but waits
// in its start delay, so the messages queued for X-Plane wait on its link for the test to read.
class CompanionFixture : public ::testing::Test {
  protected:
    static constexpr const char* kAction = Tovenal::kActionIdentifier;

    void SetUp() override {
        std::filesystem::create_directories("images");
        std::filesystem::create_directories("layouts");
        Logger::start();
        plugin = Tovenal::getInstance();
        plugin->SetConnectionManager(connection);
        LinkTimings timings;
        timings.port = 0;
        timings.startDelayMs = 3600 * 1000;
        manager = XPlaneManager::createInstance(timings);
    }

    void TearDown() override {
        XPlaneManager::deleteInstance();
        Tovenal::deleteInstance();
        Logger::stop();
    }

    std::vector<nlohmann::json> queued() { return manager->takeKeptMessages(); }

    std::string log() const { return readWholeFile("log.txt"); }

    void showKey(const std::string& context, const std::string& keyName, const std::string& device = "dev1") {
        plugin->WillAppearForAction(kAction, context, keyPayload(keyName, 2, 1), device);
    }
    void showDial(const std::string& context, const std::string& keyName,
                  const std::string& device = "dev1") {
        nlohmann::json payload = keyPayload(keyName, 0, 4);
        payload["controller"] = "Encoder";
        plugin->WillAppearForAction(kAction, context, payload, device);
    }
    static nlohmann::json keyPayload(const std::string& keyName, int column, int row) {
        return nlohmann::json{{"controller", "Keypad"},
                              {"coordinates", {{"column", column}, {"row", row}}},
                              {"isInMultiAction", false},
                              {"settings", {{"KeyName", keyName}}}};
    }

    static std::filesystem::path madeFolder(const std::filesystem::path& path) {
        std::filesystem::create_directories(path);
        return path;
    }

    TempFolder folder;
    const std::filesystem::path companionFolder = madeFolder(folder.path() / "plugins" / "companion");
    WorkingFolder inside{companionFolder};
    std::shared_ptr<RecordingConnection> connection = std::make_shared<RecordingConnection>();
    Tovenal* plugin = nullptr;
    XPlaneManager* manager = nullptr;
};
