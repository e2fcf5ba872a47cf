// The first load of 30 pictures of the largest accepted size (4096 x 4096 PNG) from the plugin's
// images folder, frame by frame: the scan's own frame, then the frames that upload what the
// decoder finished, each 16 ms apart as X-Plane's frames come. The longest frame is the figure
// ("longest_frame_ms"); "all_in_one_frame" does what the scan did before pictures were decoded off
// the frame: read, Base64, key, decode and upload of every file inside one frame. Each frame's
// wall time and its thread's CPU time are both given.
#include "common/Base64.h"
#include "common/Md5.h"
#include "plugin/base/Logging.h"
#include "plugin/base/TextFile.h"
#include "plugin/config/ImageStore.h"
#include "plugin/config/ImageTextures.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "xpsim/Host.h"

#include "XPLMGraphics.h"

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <GL/gl.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPictures = 30;
// The frame spacing of X-Plane's frames; the decoder runs during these sleeps.
constexpr auto kBetweenFrames = std::chrono::milliseconds(16);

// Called by the PNG writer for each chunk; the context is the std::string that collects the file.
void appendPng(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

// A smooth picture of the largest side, as photos and drawings are: small file, full decode.
std::string largestPicture() {
    // The pixels use four channels per pixel, row after row, matching the stride passed to the
    // writer.
    const int side = kLargestImageSide;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * side + x) * 4];
            // Red rises along x and green along y, from 0 to just under 255; blue repeats a
            // pattern every 256 pixels, and alpha is opaque.
            p[0] = static_cast<unsigned char>(x * 255 / side);
            p[1] = static_cast<unsigned char>(y * 255 / side);
            p[2] = static_cast<unsigned char>((x ^ y) & 255);
            p[3] = 255;
        }
    }
    std::string png;
    // A global of the stb writer: the fastest compression keeps setup short while the decode cost
    // stays full.
    stbi_write_png_compression_level = 1;
    stbi_write_png_to_func(appendPng, &png, side, side, 4, pixels.data(), side * 4);
    return png;
}

struct ImageFolder {
    ImageFolder() {
        xpsim::HostOptions options;
        // The simulated X-Plane must be able to draw, since the benchmarks upload textures;
        // otherwise construction throws.
        host = std::make_unique<xpsim::Host>(options);
        std::string error;
        if (!host->enableDrawing(error))
            throw std::runtime_error(error);
        xpsim::PluginEntryPoints entry;
        entry.start = [](char* name, char* signature, char* description) {
            openLog();
            std::strcpy(name, "Tovenal");
            std::strcpy(signature, "QNT.Tovenal");
            std::strcpy(description, "image benchmark");
            return 1;
        };
        entry.enable = []() { return 1; };
        // Lays out the plugin's folder the way X-Plane does, with the binary in lin_x64 and the
        // pictures in images, before the plugin is added.
        const std::string folder = host->root() + "Resources/plugins/Tovenal/";
        std::filesystem::create_directories(folder + "lin_x64");
        std::filesystem::create_directories(folder + "images");
        host->addPlugin(entry, "Resources/plugins/Tovenal/lin_x64/Tovenal.xpl");
        picture = largestPicture();
        // Every file holds the same bytes, so each picture costs the same to decode.
        for (int i = 0; i < kPictures; ++i) {
            files.push_back(folder + "images/picture" + std::to_string(i) + ".png");
            std::ofstream(files.back(), std::ios::binary) << picture;
        }
        // Taken after the host and files exist, so it finds the folder filled.
        manager = KeyPadConfigurationManager::getInstance();
    }

    std::unique_ptr<xpsim::Host> host;
    std::string picture;
    std::vector<std::string> files;
    KeyPadConfigurationManager* manager = nullptr;
};

ImageFolder& imageFolder() {
    // Built on first use and shared by both benchmarks, so the files are written once per run.
    static ImageFolder folder;
    return folder;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The frame's own CPU time: on a busy machine the wall clock also counts other programs' turns.
double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Example: 2 s and 500000 ns give 2000.5 ms.
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct FrameTimes {
    double longest = 0.0;
    double longestCpu = 0.0;

    // Keeps the longest wall and CPU time across all calls and returns the work's result, so a
    // caller can read a done flag from a measured frame.
    template <typename Work> auto measure(Work&& work) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMilliseconds();
        auto result = work();
        longest = std::max(longest, millisecondsSince(start));
        longestCpu = std::max(longestCpu, threadCpuMilliseconds() - cpuStart);
        return result;
    }

    void report(benchmark::State& state) const {
        state.counters["longest_frame_ms"] = longest;
        state.counters["longest_frame_cpu_ms"] = longestCpu;
    }
};

void BM_ImageFolderFirstLoad(benchmark::State& state) {
    ImageFolder& folder = imageFolder();
    FrameTimes scan;
    FrameTimes uploads;
    int frames = 0;
    for (auto _ : state) {
        // Emptied first, so each iteration is a first load, not a cache hit.
        releaseImageStore(*folder.manager);
        scan.measure([&] {
            scanImageFolder(*folder.manager);
            return true;
        });
        frames = 1;
        // frames counts the scan frame plus each upload frame; the loop ends when finishing
        // reports true. Example: two upload frames leave frames at 3.
        for (bool done = false; !done; ++frames) {
            std::this_thread::sleep_for(kBetweenFrames);
            done = uploads.measure(
                [&] { return finishImageDecoding(*folder.manager, std::chrono::milliseconds(0)); });
        }
    }
    scan.report(state);
    // The scan and the uploads are reported apart, since their costs differ in kind.
    state.counters["upload_frame_ms"] = uploads.longest;
    state.counters["upload_frame_cpu_ms"] = uploads.longestCpu;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_ImageFolderFirstLoad)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The same files read, keyed, decoded and uploaded inside one frame.
void BM_ImageFolderAllInOneFrame(benchmark::State& state) {
    ImageFolder& folder = imageFolder();
    FrameTimes frame;
    for (auto _ : state) {
        frame.measure([&] {
            for (const std::string& path : folder.files) {
                std::string bytes;
                // Each step repeats what the scan does, all on this thread inside the one measured
                // frame.
                readTextFile(path, bytes);
                const std::string base64 = base64Encode(bytes);
                // Keeps the key from being optimised away, since its result is unused.
                benchmark::DoNotOptimize(md5Hex(base64));
                std::string decoded;
                base64Decode(base64, decoded);
                int width = 0;
                int height = 0;
                int channels = 0;
                // Reads the size and channels from the header first; the load then asks for four
                // channels whatever the file holds.
                stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(decoded.data()),
                                      static_cast<int>(decoded.size()), &width, &height, &channels);
                unsigned char* pixels =
                    stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(decoded.data()),
                                          static_cast<int>(decoded.size()), &width, &height, &channels, 4);
                int texture = 0;
                // A texture number comes from the simulated X-Plane and is bound before the
                // upload.
                XPLMGenerateTextureNumbers(&texture, 1);
                XPLMBindTexture2d(texture, 0);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
                const auto number = static_cast<GLuint>(texture);
                // Freed at once, so 30 full-size textures never stay in memory together.
                glDeleteTextures(1, &number);
                stbi_image_free(pixels);
            }
            return true;
        });
    }
    frame.report(state);
}
BENCHMARK(BM_ImageFolderAllInOneFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
