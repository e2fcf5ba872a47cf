#pragma once
#include "UiFixture.h"

#include "plugin/editor/common/CommandDatarefCatalog.h"
#include "xpsim/TemporaryRoot.h"

#include <algorithm>
#include <fstream>

// The window fixture on an X-Plane folder whose DataRefs.txt and Commands.txt got the test's own
// lines first (X-Plane makes its datarefs and commands from them); the catalog goes with the test.
class CatalogFixture : public UiFixture {
  protected:
    // Lines appended to the sample lists before the simulator starts.
    virtual std::string extraDataRefLines() const { return ""; }
    virtual std::string extraCommandLines() const { return ""; }

    xpsim::HostOptions hostOptions() override {
        preparedRoot = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        if (preparedRoot.back() != '/') {
            preparedRoot += '/';
        }
        std::ofstream(preparedRoot + "Resources/plugins/DataRefs.txt", std::ios::app) << extraDataRefLines();
        std::ofstream(preparedRoot + "Resources/plugins/Commands.txt", std::ios::app) << extraCommandLines();
        xpsim::HostOptions options = UiFixture::hostOptions();
        options.root = preparedRoot;
        return options;
    }

    void TearDown() override {
        CommandDatarefCatalog::destroyInstance();
        UiFixture::TearDown();
        xpsim::removeFolder(preparedRoot);
    }

    static CommandDatarefCatalog& catalog() { return *CommandDatarefCatalog::getInstance(); }

    static bool listsCommand(const std::string& name) {
        const auto& commands = catalog().commands;
        return std::count_if(commands.begin(), commands.end(),
                             [&](const CatalogCommand& command) { return command.name == name; }) == 1;
    }

    static int datarefCount(const std::string& name) {
        const auto& datarefs = catalog().datarefs;
        return static_cast<int>(
            std::count_if(datarefs.begin(), datarefs.end(),
                          [&](const CatalogDataref& entry) { return entry.name == name; }));
    }

    std::string preparedRoot;
};
