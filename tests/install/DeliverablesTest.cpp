// What the plugin and the companion need of the system they run on.
#include "ElfFacts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// glibc's libraries (its dynamic loader among them), and the C++ runtime with the compiler's
// support library.
const std::set<std::string> kRuntimes = {"libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2", "libstdc++.so.6",
                                         "libgcc_s.so.1"};
// Ubuntu 22.04 and Debian 12 have glibc 2.35 and 2.36; the README promises 2.34.
constexpr int kGlibcFloorMinor = 34;

std::set<std::string> beyond(const std::set<std::string>& needed, const std::set<std::string>& allowed) {
    std::set<std::string> extra;
    for (const std::string& name : needed) {
        if (allowed.count(name) == 0) {
            extra.insert(name);
        }
    }
    return extra;
}

// X-Plane cannot load a plugin whose library is missing, and with it would go every device: the
// device libraries (hidapi, RtMidi) are opened at run time. FreeType comes with every desktop.
TEST(Deliverables, ThePluginNeedsOnlyTheRuntimesAndFreeType) {
    std::set<std::string> allowed = kRuntimes;
    allowed.insert("libfreetype.so.6");
    const std::set<std::string> needed = neededLibraries(TOVENAL_XPL);
    ASSERT_TRUE(needed.count("libc.so.6")) << "readelf found no NEEDED entry in " << TOVENAL_XPL;
    EXPECT_EQ(beyond(needed, allowed), std::set<std::string>());
    EXPECT_LE(newestGlibcMinor(TOVENAL_XPL), kGlibcFloorMinor);
}

// fmt is built in: its library's name changes with each release.
TEST(Deliverables, TheCompanionNeedsOnlyTheRuntimes) {
    const std::set<std::string> needed = neededLibraries(SD_TOVENAL_PROGRAM);
    ASSERT_TRUE(needed.count("libc.so.6")) << "readelf found no NEEDED entry in " << SD_TOVENAL_PROGRAM;
    EXPECT_EQ(beyond(needed, kRuntimes), std::set<std::string>());
    EXPECT_LE(newestGlibcMinor(SD_TOVENAL_PROGRAM), kGlibcFloorMinor);
}

} // namespace
