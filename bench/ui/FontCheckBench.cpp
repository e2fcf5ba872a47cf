// The check a window makes before its font reaches the atlas, as a window opens: on the damaged file
// the font fuzzer found (a glyph blown up to about 15,000 by 30,000 pixels), beside the plugin's own
// icon font and DejaVu Sans Mono, and on the heaviest kind of glyph within the bounds (2,000 points
// of saw teeth) at the editors' size and at the virtual keys' largest. The "taken" counter says
// whether the font passed. CPU time is the figure: the check runs on X-Plane's main thread.
#include "plugin/ui/FontFiles.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void checkFont(benchmark::State& state, const std::string& path, float pixels) {
    const std::string bytes = fileBytes(path);
    if (bytes.empty()) {
        state.SkipWithError(("cannot read " + path).c_str());
        return;
    }
    bool taken = false;
    for (auto _ : state) {
        taken = fontBytesRasterisable(bytes, pixels);
        benchmark::DoNotOptimize(taken);
    }
    state.counters["taken"] = taken ? 1 : 0;
}

const std::string kFonts = TOVENAL_FONTS_FOLDER;
const std::string kFixtures = TOVENAL_FONT_FIXTURES;

BENCHMARK_CAPTURE(checkFont, damaged_file_20px, std::string(TOVENAL_FONT_CORPUS) + "/damaged-font.ttf", 20.0f)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(checkFont, icon_font_20px, kFonts + "/icon.ttf", 20.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(checkFont, dejavu_sans_mono_20px, kFonts + "/DejaVuSansMono.ttf", 20.0f)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(checkFont, dejavu_sans_mono_150px, kFonts + "/DejaVuSansMono.ttf", 150.0f)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(checkFont, zigzag_2000_points_20px, kFixtures + "/zigzag-2000.ttf", 20.0f)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(checkFont, zigzag_2000_points_150px, kFixtures + "/zigzag-2000.ttf", 150.0f)
    ->Unit(benchmark::kMillisecond);

} // namespace
