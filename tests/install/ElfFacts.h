#pragma once
// What binutils tell of a built program or library: the shared libraries it needs and the newest
// glibc symbol version it asks for.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <regex>
#include <set>
#include <string>

inline std::string commandOutput(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    char buffer[4096];
    for (size_t read = 0; pipe && (read = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
        text.append(buffer, read);
    }
    return text;
}

// The NEEDED entries of readelf -d.
inline std::set<std::string> neededLibraries(const std::string& file) {
    const std::string text = commandOutput("readelf -d --wide '" + file + "'");
    const std::regex needed(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), needed); it != std::sregex_iterator();
         ++it) {
        names.insert((*it)[1]);
    }
    return names;
}

// The newest GLIBC_2.N of the dynamic symbols, as N (0 when there is none).
inline int newestGlibcMinor(const std::string& file) {
    const std::string text = commandOutput("objdump -T '" + file + "'");
    const std::regex version(R"(GLIBC_2\.(\d+))");
    int newest = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), version); it != std::sregex_iterator();
         ++it) {
        newest = std::max(newest, std::stoi((*it)[1]));
    }
    return newest;
}

inline bool hasSection(const std::string& file, const std::string& section) {
    return commandOutput("readelf -S --wide '" + file + "'").find(" " + section + " ") != std::string::npos;
}
