#pragma once
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <string>

// What every configuration load is measured against: nlohmann's bare parse of the same text.

inline void measureBareParse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}

// A bare parse and a whole load (load() -> false when it failed) in turn, so both meet the same
// machine load; reports the ratio as "load_over_parse".
template <typename Load>
void measureLoadOverBareParse(benchmark::State& state, const std::string& text, Load load) {
    using Clock = std::chrono::steady_clock;
    Clock::duration parsing{};
    Clock::duration loading{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            nlohmann::json document = nlohmann::json::parse(text);
            benchmark::DoNotOptimize(document);
        }
        const Clock::time_point parsed = Clock::now();
        if (!load())
            state.SkipWithError("the configuration did not load");
        loading += Clock::now() - parsed;
        parsing += parsed - start;
    }
    state.counters["load_over_parse"] =
        static_cast<double>(loading.count()) / static_cast<double>(parsing.count());
}
