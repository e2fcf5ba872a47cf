#pragma once
#include "plugin/base/TextFile.h"
#include "plugin/config/ConfigurationFiles.h"
#include "plugin/config/ConfigurationSaving.h"
#include "tests/config/ConfigFixture.h"

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

// A write through a link to a device must be refused: the tests run as root, and a write that
// replaced the link's target would put a file in place of /dev/full. Tried on a named pipe of
// the test's own before any test links to /dev/full.
inline bool writesThroughLinksToDevicesAreRefused(const std::string& folder) {
    const std::string pipe = folder + "canary.pipe";
    const std::string link = folder + "canary.link";
    if (mkfifo(pipe.c_str(), 0644) != 0)
        return false;
    std::filesystem::create_symlink(pipe, link);
    const bool refused = !writeTextFileWhole(link, "replaced");
    std::filesystem::remove(link);
    std::filesystem::remove(pipe);
    return refused;
}

// Runs the work as on a full disk when limited: writes beyond the byte count fail (their signal
// ignored); the limit and the signal's handler are put back after.
template <typename Work> void runWithFileSizeLimit(bool limited, rlim_t bytes, Work work) {
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (limited) {
        rlimit limit = before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    work();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
}

// The configuration fixture with the image store's and the include files' load steps, and the
// plugin folder at hand.
class FileOperationsFixture : public ConfigFixture {
  protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        installKeypadLoadSteps();
    }

    void TearDown() override {
        setLegacyKeyDefinitionReader(nullptr);
        // The box queue's flight loop belongs to this simulator; the next test makes its own.
        destroyMessageBoxQueue();
        ConfigFixture::TearDown();
    }

    std::string pluginFolder() const { return host->root() + "Resources/plugins/Tovenal/"; }

    // A file below the plugin folder, its folders created.
    std::string writePluginFile(const std::string& relative, const std::string& text) const {
        const std::string full = pluginFolder() + relative;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << text;
        return full;
    }

    // Names of the entries of a folder.
    static std::set<std::string> folderEntries(const std::string& folder) {
        std::set<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Boxes queued since the last call (they open on the next frame).
    std::vector<MessageBoxRequest> takeBoxes() {
        host->runFrame();
        std::vector<MessageBoxRequest> taken;
        taken.swap(boxes);
        return taken;
    }

    bool logHas(const std::string& line) const {
        for (const std::string& logged : logLines())
            if (logged == line || logged == line + "\n")
                return true;
        return false;
    }

    // A configuration file whose unit 0 is named and holds keys 0.. with the given names.
    static nlohmann::json namedKeysDocument(const std::string& unitName,
                                            const std::vector<std::string>& keyNames, int shift = 0) {
        nlohmann::json document;
        nlohmann::json& c = document["Tovenal Configuration"];
        c["Json Version"] = 3;
        c["UNITS"]["0"]["Name"] = unitName;
        for (std::size_t k = 0; k < keyNames.size(); ++k)
            if (!keyNames[k].empty())
                c["UNITS"]["0"]["SHIFT"][std::to_string(shift)]["KEYS"][std::to_string(k)]["Name"] =
                    keyNames[k];
        return document;
    }
};
