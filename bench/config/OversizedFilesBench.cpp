// Oversized legacy and settings files, each timed as the one load that reads it (the frame that
// loads must stay under 1 s), with the log lines it wrote:
// - include_fan_out/K: a legacy key file and include/f1.csv .. f8.csv, each including the next K
//   times (K^8 + ... + K reads when nothing bounds them);
// - settings_text/MB: the per-configuration settings reader on that many megabytes of valid
//   records, without the file-size refusal (the reader's own cost);
// - settings_file/MB: the whole ReadSettings of such a file;
// - binary_settings and binary_keypad_list: 2 MB and 3 MB of random bytes where a settings file
//   and the numeric-keypad list belong.
#include "plugin/base/Logging.h"
#include "plugin/config/LegacyKeyFile.h"
#include "plugin/config/LegacyKeypadCsv.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "xpsim/Host.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

const char* const kHeader =
    "Label,Notes,Unit,Shift,Key,Logic Dataref,Scale,Bank 1 Blink,Blue Blink,Red On,"
    "Red Blink,Command Test,Default Commands,True Commands,Default Speech,True Speech,"
    "Numeric Dataref,Multiply,Min,Max,Increment,Numeric Speech,Font,Key Colors,"
    "Label Text,Font Colors,Unit Name\n";

// The simulated X-Plane with a plugin that stands for Tovenal, so the plugin's folder is known.
xpsim::Host& host() {
    static xpsim::Host instance;
    static const bool started = [] {
        xpsim::PluginEntryPoints entry;
        entry.start = [](char* name, char* signature, char* description) {
            openLog();
            std::strcpy(name, "Tovenal");
            std::strcpy(signature, "QNT.Tovenal");
            std::strcpy(description, "oversized files benchmark");
            return 1;
        };
        entry.enable = []() { return 1; };
        std::filesystem::create_directories(instance.root() + "Resources/plugins/Tovenal/lin_x64");
        instance.addPlugin(entry, "Resources/plugins/Tovenal/lin_x64/Tovenal.xpl");
        return true;
    }();
    (void)started;
    return instance;
}

std::string pluginFolder() {
    return host().root() + "Resources/plugins/Tovenal/";
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// main.csv and include/f1.csv .. f8.csv, each but the last holding `fanOut` includes of the next.
std::string writeFanOutTree(int fanOut) {
    std::filesystem::create_directories(pluginFolder() + "include");
    std::string main = kHeader;
    for (int file = 1; file <= 8; ++file) {
        std::string text = kHeader;
        if (file < 8) {
            for (int i = 0; i < fanOut; ++i) {
                text += "#INCLUDE f" + std::to_string(file + 1) + ".csv\n";
            }
        } else {
            text += "Key,,0,,1\n";
        }
        writeFile(pluginFolder() + "include/f" + std::to_string(file) + ".csv", text);
    }
    for (int i = 0; i < fanOut; ++i) {
        main += "#INCLUDE f1.csv\n";
    }
    const std::string path = host().root() + "Aircraft/Demo/X-Keys_FanOut.csv";
    writeFile(path, main);
    return path;
}

void setLogCounter(benchmark::State& state, std::size_t linesBefore) {
    state.counters["log_lines"] = static_cast<double>(host().logLines().size() - linesBefore);
}

void BM_IncludeFanOut(benchmark::State& state) {
    const std::string path = writeFanOutTree(static_cast<int>(state.range(0)));
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    for (auto _ : state) {
        const std::size_t before = host().logLines().size();
        configuration.reset();
        benchmark::DoNotOptimize(loadLegacyXKeysCsv(configuration, path));
        setLogCounter(state, before);
    }
}
BENCHMARK(BM_IncludeFanOut)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond);

// Valid records, as the plugin writes them, repeated to the size.
std::string validSettingsText(std::size_t megabytes) {
    const std::string record = "LED_BRIGHTNESS 200\nBLINK_FREQUENCY 60\nLOAD_DELAY 0\nSHOW_BACKGROUND 1\n"
                               "TEXT_COLOR_RGB 10 20 30\nWINDOW_LEFT 100\nWINDOW_TOP 400\n"
                               "VIRTUAL_DEVICE 3 10 800 600 20 1 0 2 200 200 0 1 8 10 0 0 0\n";
    std::string text;
    while (text.size() < megabytes * 1024 * 1024) {
        text += record;
    }
    return text;
}

void BM_SettingsText(benchmark::State& state) {
    const std::string text = validSettingsText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        readConfigurationSettingsText(text);
    }
}
BENCHMARK(BM_SettingsText)->Arg(5)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SettingsFile(benchmark::State& state) {
    const std::string path = host().root() + "Aircraft/Demo/X-Keys_Large.ini";
    writeFile(path, validSettingsText(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        const std::size_t before = host().logLines().size();
        ReadSettings(path);
        settingsLoadFinished();
        setLogCounter(state, before);
    }
}
BENCHMARK(BM_SettingsFile)->Arg(5)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

std::string randomBytes(std::size_t megabytes) {
    std::mt19937 random(54);
    std::string bytes(megabytes * 1024 * 1024, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

void BM_BinarySettings(benchmark::State& state) {
    const std::string path = host().root() + "Aircraft/Demo/X-Keys_Binary.ini";
    writeFile(path, randomBytes(2));
    for (auto _ : state) {
        const std::size_t before = host().logLines().size();
        ReadSettings(path);
        settingsLoadFinished();
        setLogCounter(state, before);
    }
}
BENCHMARK(BM_BinarySettings)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BinaryKeypadList(benchmark::State& state) {
    const std::string path = host().root() + "Aircraft/Demo/Tovenal_Binary.csv";
    writeFile(path, randomBytes(3));
    for (auto _ : state) {
        const std::size_t before = host().logLines().size();
        benchmark::DoNotOptimize(loadLegacyKeypadCsvFile(path));
        setLogCounter(state, before);
    }
}
BENCHMARK(BM_BinaryKeypadList)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
