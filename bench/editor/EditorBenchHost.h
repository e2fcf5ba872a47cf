#pragma once
#include "xpsim/Host.h"

#include <benchmark/benchmark.h>

#include <chrono>

// The one simulated X-Plane of the bench_editor_frame program: its editors' cases share it, since a
// process may hold only one. Made by the first case that runs, gone at exit after the editors.
inline xpsim::Host& editorBenchHost() {
    static xpsim::Host host;
    return host;
}

// Seconds of one bare frame, measured in the case itself so each case can report its ratio to it.
template <typename BareFrame> double bareFrameSeconds(BareFrame&& bareFrame) {
    constexpr int kFrames = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
        bareFrame();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFrames;
}

// Runs the step as the case and reports its time over the bare frame's as "x_bare".
template <typename BareFrame, typename Step>
void measureAgainstBareFrame(benchmark::State& state, BareFrame&& bareFrame, Step&& step) {
    const double bare = bareFrameSeconds(bareFrame);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step();
    }
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    state.counters["x_bare"] = each / bare;
}
