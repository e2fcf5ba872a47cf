/*
 * Parses a dotted "Major.Minor.Point.Beta" text into four int fields; the default constructor uses
 * the fixed program version text. The same fields travel as JSON through nlohmann::json or as text
 * through the text writer. A saved version is then compared part by part with the running
 * program's to decide whether its file may be read.
 */
#include "plugin/base/VersionInfo.h"
#include "plugin/base/JsonTextWriter.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

const char kProgramVersion[] = "1.6.1.0";
const char kReadError[] = "Unexpected error reading Tovenal Version \n";

// Reads the next decimal part of "a.b.c.d" and moves past its dot; 0 when there is none.
int nextVersionPart(const char*& cursor) {
    if (*cursor == '\0') {
        return 0;
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(cursor, &end, 10);
    // The part is usable only if strtol consumed digits, did not overflow and the value fits an
    // int; "12x.3" reads 12, then 3, and a part "b" counts 0.
    const bool usable = end != cursor && errno == 0 && value >= INT_MIN && value <= INT_MAX;
    cursor = end;
    // Skips whatever trails the digits up to the dot, so the next call starts at the following
    // part.
    while (*cursor != '\0' && *cursor != '.') {
        ++cursor;
    }
    if (*cursor == '.') {
        ++cursor;
    }
    return usable ? static_cast<int>(value) : 0;
}

// A JSON number that fits an int, a fraction cut toward zero; anything else is refused.
bool readInt(const nlohmann::json& object, const char* name, int& out) {
    const auto member = object.find(name);
    if (member == object.end()) {
        return false;
    }
    // Non-negative JSON integers are stored unsigned, so they are checked here against INT_MAX
    // before the signed case.
    if (member->is_number_unsigned()) {
        const auto value = member->get<uint64_t>();
        if (value > static_cast<uint64_t>(INT_MAX)) {
            return false;
        }
        out = static_cast<int>(value);
        return true;
    }
    if (member->is_number_integer()) {
        const auto value = member->get<int64_t>();
        if (value < INT_MIN || value > INT_MAX) {
            return false;
        }
        out = static_cast<int>(value);
        return true;
    }
    if (member->is_number_float()) {
        const double value = std::trunc(member->get<double>());
        // The negated form also refuses NaN, since every comparison with NaN is false; 3.9 gives 3
        // and -2.5 gives -2.
        if (!(value >= static_cast<double>(INT_MIN) && value <= static_cast<double>(INT_MAX))) {
            return false;
        }
        out = static_cast<int>(value);
        return true;
    }
    return false;
}

} // namespace

VersionInfo::VersionInfo() : VersionInfo(kProgramVersion) {}

VersionInfo::VersionInfo(const char* text) {
    const char* cursor = text != nullptr ? text : "";
    Major = nextVersionPart(cursor);
    Minor = nextVersionPart(cursor);
    Point = nextVersionPart(cursor);
    Beta = nextVersionPart(cursor);
}

std::string VersionInfo::toString() const {
    const std::string number =
        std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Point);
    if (Beta == 0) {
        return number + " Final " + Tag;
    }
    return number + " beta " + std::to_string(Beta) + " " + Tag;
}

std::string VersionInfo::fromJson(const nlohmann::json& object) {
    // readInt writes only on success, so after a failure the parts read earlier are kept and the
    // faulty and later ones stay 0.
    Major = Minor = Point = Beta = 0;
    Tag.clear();
    if (!object.is_object()) {
        return kReadError;
    }
    const std::pair<const char*, int*> numbers[] = {
        {"Major", &Major}, {"Minor", &Minor}, {"Point", &Point}, {"Beta", &Beta}};
    for (const auto& [name, field] : numbers) {
        if (!readInt(object, name, *field)) {
            return kReadError;
        }
    }
    // Tag is optional: a missing or non-string member leaves it empty and is no error.
    const auto tag = object.find("Tag");
    if (tag != object.end() && tag->is_string()) {
        Tag = tag->get<std::string>();
    }
    return "";
}

nlohmann::json VersionInfo::toJson() const {
    return nlohmann::json{{"Major", Major}, {"Minor", Minor}, {"Point", Point}, {"Beta", Beta}, {"Tag", Tag}};
}

void VersionInfo::writeText(JsonTextWriter& writer) const {
    // Members go in alphabetical order, the order nlohmann::json's default object keeps its keys
    // in, so both forms list them alike.
    writer.beginObject();
    writer.member("Beta", Beta);
    writer.member("Major", Major);
    writer.member("Minor", Minor);
    writer.member("Point", Point);
    writer.member("Tag", Tag);
    writer.endObject();
}

bool VersionInfo::isNotNewerThanProgram() const {
    return isNotNewerThan(VersionInfo());
}

bool VersionInfo::isNotNewerThan(const VersionInfo& program) const {
    if (program.Major != Major) {
        return program.Major > Major;
    }
    if (program.Minor != Minor) {
        return program.Minor > Minor;
    }
    if (program.Point != Point) {
        return program.Point > Point;
    }
    return program.Beta >= Beta || program.Beta == 0;
}

const char* buildVersionText() {
    // Static, so the pointer stays valid after return; each call rewrites it, and snprintf cuts
    // the text to 699 characters.
    static char text[700];
    std::snprintf(text, sizeof text, "Tovenal %s", VersionInfo().toString().c_str());
    return text;
}
