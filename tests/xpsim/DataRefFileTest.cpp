/*
 * Tests the parsing of the simulator's dataref and command list files. A single line gives one of
 * three results: a definition, nothing at all (a header, blank or comment line), or an error
 * message. A whole file gives the definitions it read, plus errors that name the line they came
 * from. The last test reads the files in the sample folder and expects no errors.
 */
#include "xpsim/SimulatorFiles.h"
#include "xpsim/TemporaryRoot.h"

#include "tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace xpsim;

namespace {

// One tab-separated line, with the type mask, array size and writability its parse must give; a
// size of 0 marks a scalar.
struct TypeCase {
    const char* line;
    XPLMDataTypeID types;
    int size;
    bool writable;
};

TEST(DataRefLine, ReadsTypesSizesAndWritability) {
    // 'Y' and 'N' count as flags the same as lowercase, "a|b" gives the OR of both type bits,
    // byte[n] maps to the data type, and a line that stops after the flag (even with "\r\n") still
    // parses.
    const TypeCase cases[] = {
        {"sim/a\tint\ty\tboolean\tA switch", xplmType_Int, 0, true},
        {"sim/b\tfloat\tn\tfeet\tAn altitude", xplmType_Float, 0, false},
        {"sim/c\tdouble\tn\tdegrees", xplmType_Double, 0, false},
        {"sim/d\tint[8]\ty\tboolean", xplmType_IntArray, 8, true},
        {"sim/e\tfloat[16]\tY\tratio", xplmType_FloatArray, 16, true},
        {"sim/f\tbyte[260]\ty\tstring", xplmType_Data, 260, true},
        {"sim/g\tint|float\ty\tboolean", xplmType_Int | xplmType_Float, 0, true},
        {"sim/h\tfloat|double\tN\tmeters", xplmType_Float | xplmType_Double, 0, false},
        {"sim/i\tint\ty\r\n", xplmType_Int, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto parsed = parseDataRefLine(c.line);
        // ASSERT ends the loop at the first failing case, so the dereferences below never touch an
        // empty optional.
        ASSERT_TRUE(parsed.definition.has_value()) << parsed.error;
        EXPECT_EQ(parsed.definition->types, c.types);
        EXPECT_EQ(parsed.definition->size, c.size);
        EXPECT_EQ(parsed.definition->writable, c.writable);
    }
}

TEST(DataRefLine, KeepsUnitsAndDescription) {
    const auto parsed = parseDataRefLine("sim/x/y\tfloat\ty\tfeet\tAltitude of the thing");
    ASSERT_TRUE(parsed.definition.has_value());
    EXPECT_EQ(parsed.definition->name, "sim/x/y");
    EXPECT_EQ(parsed.definition->units, "feet");
    EXPECT_EQ(parsed.definition->description, "Altitude of the thing");
}

TEST(DataRefLine, HeadersBlankLinesAndCommentsGiveNothing) {
    // The "2\t1210..." line is a header, and "#" makes a comment even when valid fields follow;
    // none of these count as errors, so error stays empty.
    for (const char* line : {"", "   ", "2\t1210\tSat Jan 01 2000", "# sim/a\tint\ty", "\r\n"}) {
        SCOPED_TRACE(line);
        const auto parsed = parseDataRefLine(line);
        EXPECT_FALSE(parsed.definition.has_value());
        EXPECT_TRUE(parsed.error.empty());
    }
}

TEST(DataRefLine, MalformedLinesAreErrors) {
    // In order: too few fields, an unknown type, a flag longer than one letter, an empty, zero or
    // non-numeric size, two different array types joined by '|', and a size too large to accept.
    for (const char* line :
         {"sim/a", "sim/a\tint", "sim/a\tlong\ty", "sim/a\tint\tyes", "sim/a\tint[]\ty", "sim/a\tint[0]\ty",
          "sim/a\tint[x]\ty", "sim/a\tfloat[4]|int[8]\ty", "sim/a\tint[99999999]\ty"}) {
        SCOPED_TRACE(line);
        const auto parsed = parseDataRefLine(line);
        EXPECT_FALSE(parsed.definition.has_value());
        EXPECT_FALSE(parsed.error.empty());
    }
}

TEST(CommandLine, NameThenDescription) {
    // A tab or a run of spaces parts name from description, and a trailing '\r' is dropped; an
    // empty line and a plain title line give no command.
    const auto tab = parseCommandLine("sim/lights/beacon_lights_toggle\tBeacon lights toggle.");
    ASSERT_TRUE(tab.has_value());
    EXPECT_EQ(tab->name, "sim/lights/beacon_lights_toggle");
    EXPECT_EQ(tab->description, "Beacon lights toggle.");
    const auto blanks = parseCommandLine("sim/view/up   Look up.\r");
    ASSERT_TRUE(blanks.has_value());
    EXPECT_EQ(blanks->name, "sim/view/up");
    EXPECT_EQ(blanks->description, "Look up.");
    EXPECT_FALSE(parseCommandLine("").has_value());
    EXPECT_FALSE(parseCommandLine("Commands of X-Plane").has_value());
}

TEST(DataRefsFile, ErrorsNameTheLine) {
    const TemporaryFolder folder("xpsim-datarefs");
    const std::string path = folder.file("DataRefs.txt");
    {
        std::ofstream out(path);
        out << "2\t1210\theader\n\nsim/a\tint\ty\tb\tgood\nsim/b\tinteger\ty\tb\tbad\nsim/c\tfloat[2]\tn\n";
    }
    const auto file = readDataRefsFile(path);
    // The file is removed before the ASSERTs that could end the test early.
    std::remove(path.c_str());
    ASSERT_EQ(file.datarefs.size(), 2U);
    EXPECT_EQ(file.datarefs[1].name, "sim/c");
    ASSERT_EQ(file.errors.size(), 1U);
    EXPECT_NE(file.errors[0].find(":4: unknown type 'integer'"), std::string::npos) << file.errors[0];
}

TEST(DataRefsFile, TheSampleFolderParsesCleanly) {
    const std::string plugins = defaultSamplesFolder() + "/Resources/plugins/";
    const auto file = readDataRefsFile(plugins + "DataRefs.txt");
    // gtest only evaluates the streamed message when the check fails, so front() is called only
    // when errors is non-empty.
    EXPECT_TRUE(file.errors.empty()) << file.errors.front();
    // These are lower bounds, so the sample lists may grow without breaking the test.
    EXPECT_GT(file.datarefs.size(), 40U);
    EXPECT_GT(readCommandsFile(plugins + "Commands.txt").size(), 30U);
}

} // namespace
