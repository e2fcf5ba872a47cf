#pragma once
#include "plugin/base/Logging.h"
#include "plugin/base/MainThread.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/config/ConfiguredAircraft.h"
#include "plugin/config/KeyPadConfigurationReader.h"
#include "plugin/config/KeypadReadingContext.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "xpsim/Host.h"
#include "xpsim/Simulator.h"
#include "xpsim/SimulatorFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// A simulated X-Plane (the sample folder's datarefs and commands, a few more for the tests, and
// the plugin's formula-result datarefs), a plugin standing for Tovenal so that message boxes and
// flight loops have an owner, and a fresh configuration manager. Message boxes and log windows
// are recorded instead of opened.
class ConfigFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        xpsim::HostOptions options;
        options.framesPerSecond = 1000.0;
        host = std::make_unique<xpsim::Host>(options);
        // A reload in an earlier test of this process took the aircraft of its own X-Plane folder.
        forgetConfiguredAircraft();
        xpsim::PluginEntryPoints entry;
        entry.start = [](char* name, char* signature, char* description) {
            recordMainThread();
            openLog(); // as Tovenal's start does: a plugin stopped earlier in this process closed it
            setLogName("Tovenal");
            copyText(name, "Tovenal");
            copyText(signature, "QNT.Tovenal");
            copyText(description, "configuration tests");
            return 1;
        };
        entry.enable = []() { return 1; };
        std::filesystem::create_directories(host->root() + "Resources/plugins/Tovenal/lin_x64");
        host->addPlugin(entry, "Resources/plugins/Tovenal/lin_x64/Tovenal.xpl");
        WriteSettings(path("X-Keys_Demo.ini"));
        define("test/int", xplmType_Int, 0, true);
        define("test/float", xplmType_Float, 0, true);
        define("test/floats", xplmType_FloatArray, 8, true);
        define("test/readonly", xplmType_Float, 0, false);
        define("QNT/Tovenal/FormulaFloat", xplmType_FloatArray, 100, false);
        define("QNT/Tovenal/FormulaInt", xplmType_IntArray, 100, false);
        xpsim::sim().commands.create("test/command", "A command of the tests", 0);
        setMessageBoxOpener([this](const MessageBoxRequest& box) { boxes.push_back(box); });
        setLogWindowOpener([this](const std::string& title) { logWindows.push_back(title); });
        manager = KeyPadConfigurationManager::getInstance();
    }

    void TearDown() override {
        setKeypadLoadSteps({});
        KeyPadConfigurationManager::destroyInstance();
        setLogCapture(0);
        setLogWindowOpener(nullptr);
        setMessageBoxOpener(nullptr);
        host.reset();
    }

    static void copyText(char* target, const char* text) { std::snprintf(target, 256, "%s", text); }

    static void define(const std::string& name, XPLMDataTypeID types, int size, bool writable) {
        xpsim::DataRefDefinition definition;
        definition.name = name;
        definition.types = types;
        definition.size = size;
        definition.writable = writable;
        xpsim::sim().datarefs.defineSimulators(definition);
    }

    KeyPadConfiguration& configuration() { return manager->getCurrentConfiguration(); }

    std::string path(const std::string& name) const { return host->root() + "Aircraft/Demo/" + name; }

    std::string writeFile(const std::string& name, const std::string& text) const {
        std::ofstream out(path(name), std::ios::binary);
        out << text;
        return path(name);
    }

    static std::string readFile(const std::string& fullPath) {
        std::ifstream in(fullPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Loads a document as the current configuration's own file.
    bool loadDocument(const nlohmann::json& document, const std::string& name = "test.json") {
        return loadText(document.dump(4), name);
    }

    bool loadText(const std::string& text, const std::string& name = "test.json") {
        configuration().setPath(writeFile(name, text));
        host->clearLog();
        return loadKeyPadConfiguration(configuration());
    }

    // The log lines since the last load, without the plugin name.
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : host->logLines())
            lines.push_back(line.rfind("Tovenal: ", 0) == 0 ? line.substr(9) : line);
        return lines;
    }

    // The problem lines the reader reported for the last load.
    std::string reportedProblems() const {
        const std::string text = host->logText();
        const std::string marker = "[ERROR] Reading Tovenal Configuration: ";
        const std::size_t start = text.find(marker);
        if (start == std::string::npos)
            return std::string();
        const std::size_t firstLineEnd = text.find('\n', start);
        return text.substr(firstLineEnd + 1, text.size() - firstLineEnd - 2);
    }

    std::unique_ptr<xpsim::Host> host;
    KeyPadConfigurationManager* manager = nullptr;
    std::vector<MessageBoxRequest> boxes;
    std::vector<std::string> logWindows;
};

// Two long texts are equal; otherwise shows the first line that differs (GoogleTest's own diff
// of texts this long takes too much memory).
inline ::testing::AssertionResult sameText(const std::string& actual, const std::string& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::size_t line = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < actual.size() && i < expected.size() && actual[i] == expected[i]; ++i) {
        if (actual[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    auto lineAt = [start](const std::string& text) {
        return text.substr(start, text.find('\n', start) - start);
    };
    return ::testing::AssertionFailure()
           << "texts differ at line " << line << ":\n  actual:   " << lineAt(actual)
           << "\n  expected: " << lineAt(expected);
}

// A document holding one key of unit 0, shift 0.
inline nlohmann::json documentWithKey(const nlohmann::json& key, int keyIndex = 0) {
    nlohmann::json document;
    document["Tovenal Configuration"]["Json Version"] = 3;
    document["Tovenal Configuration"]["UNITS"]["0"]["Name"] = "Unit";
    document["Tovenal Configuration"]["UNITS"]["0"]["SHIFT"]["0"]["KEYS"][std::to_string(keyIndex)] = key;
    return document;
}
