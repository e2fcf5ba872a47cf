// TOVENAL_RTMIDI_LIBRARY naming a file that is no RtMidi library: the notice names the file and the
// loader's reason, instead of claiming the package is not installed.
#include "platform/midi/RtMidiLibrary.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(RtMidiLibrary, AChosenFileThatDoesNotLoadIsNamedWithTheLoadersReason) {
    // mkdtemp replaces the XXXXXX in the buffer itself and returns null on failure, so the folder
    // name is read back from the buffer afterwards.
    char folderTemplate[] = "/tmp/tovenal-rtmidi-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    // The temporary stream writes and closes at the end of this statement, so the file is complete
    // before any case tries to load it.
    std::ofstream(folder + "/librtmidi.so.7")
        << "This text file only has the name of a library; the loader reads its first bytes as a header.\n";
    struct Case {
        std::string file;
        std::string reason;
    };
    // Each case fails in a different way: the path does not exist, the file is not a shared
    // object, or the library lacks the rtmidi_ symbols.
    const std::vector<Case> cases = {
        {folder + "/missing/librtmidi.so.7", "cannot open shared object file: No such file or directory"},
        {folder + "/librtmidi.so.7", "invalid ELF header"},
        {"libm.so.6", "undefined symbol: rtmidi_"},
    };
    for (const Case& chosen : cases) {
        SCOPED_TRACE(chosen.file);
        const midi::RtMidiLibrary rt = midi::loadRtMidiLibrary(chosen.file.c_str());
        EXPECT_FALSE(rt.usable);
        // An rfind starting at position 0 can only match at the start, so a result of 0 means the
        // notice begins with this prefix.
        EXPECT_EQ(rt.notice.rfind("No MIDI support: " + chosen.file + ", named by TOVENAL_RTMIDI_LIBRARY, ", 0),
                  0u)
            << rt.notice;
        EXPECT_NE(rt.notice.find(chosen.reason), std::string::npos) << rt.notice;
        EXPECT_EQ(rt.notice.find("is not installed"), std::string::npos) << rt.notice;
    }
    std::filesystem::remove_all(folder);
}

} // namespace
