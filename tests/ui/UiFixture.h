#pragma once
#include "XPLMPlugin.h"
#include "plugin/base/Logging.h"
#include "plugin/base/MainThread.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/ui/ImgWindow.h"
#include "plugin/ui/LogDisplayWidget.h"
#include "plugin/ui/MsgBoxWidget.h"
#include "xpsim/Host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

// A simulated X-Plane with a plugin standing in for Tovenal (so windows and flight loops have an
// owner and the plugin folder is Resources/plugins/Tovenal/), the fonts of the build's fonts folder
// in X-Plane's and the plugin's font folders, and the real log and message-box windows.
class UiFixture : public ::testing::Test {
  protected:
    static constexpr const char* kPluginPath = "Resources/plugins/Tovenal/lin_x64/Tovenal.xpl";

    // Tests that look at pixels answer true: the windows then draw with OSMesa.
    virtual bool drawing() const { return false; }

    // The simulator's options; a fixture may start it on a folder of its own.
    virtual xpsim::HostOptions hostOptions() {
        xpsim::HostOptions options;
        options.draw = drawing();
        return options;
    }

    void SetUp() override {
        host = std::make_unique<xpsim::Host>(hostOptions());
        std::filesystem::create_directories(host->root() + "Resources/plugins/Tovenal/lin_x64");
        installFonts(host->root() + "Resources/fonts/");
        installFonts(host->root() + "Resources/plugins/Tovenal/fonts/");
        xpsim::PluginEntryPoints entry;
        entry.start = startStandIn;
        entry.enable = [] { return 1; };
        pluginId = host->addPlugin(entry, kPluginPath);
        recordMainThread();
        setLogName("Tovenal");
        setLogWindowOpener(openLogDisplayWidget);
        setMessageBoxOpener(openMsgBoxWidget);
    }

    void TearDown() override {
        ImgWindow::DestroyAllWindows();
        destroyMessageBoxQueue();
        setLogCapture(0);
        setLogWindowOpen(false);
        host.reset();
    }

    static void installFonts(const std::string& folder) {
        std::filesystem::create_directories(folder);
        std::error_code error;
        for (const auto& font : std::filesystem::directory_iterator(TOVENAL_FONTS_FOLDER, error)) {
            std::filesystem::copy_file(font.path(), folder + font.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing, error);
        }
    }

    // The front-most window with the title, or null.
    XPLMWindowID windowTitled(const std::string& title) const { return host->findWindow(title); }

    xpsim::Rect geometryOf(XPLMWindowID window) const { return host->window(window)->geometry; }

    bool logHas(const std::string& text) const { return host->logText().find(text) != std::string::npos; }

    std::unique_ptr<xpsim::Host> host;
    XPLMPluginID pluginId = XPLM_NO_PLUGIN_ID;

  private:
    static int startStandIn(char* name, char* signature, char* description) {
        std::strcpy(name, "Tovenal");
        std::strcpy(signature, "QNT.Tovenal");
        std::strcpy(description, "Stands in for the plugin in the window tests");
        return 1;
    }
};
