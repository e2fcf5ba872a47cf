#pragma once
#include <nlohmann/json.hpp>

#include <string>

class JsonTextWriter;

// The version saved in every configuration file and compared with the running program's.
class VersionInfo {
  public:
    // The running program's version.
    VersionInfo();
    // "Major.Minor.Point.Beta"; missing or unreadable parts count 0, the Tag stays empty.
    explicit VersionInfo(const char* text);

    // "1.6.1 Final <Tag>" or "1.6.1 beta 3 <Tag>".
    std::string toString() const;

    // Reads "Major", "Minor", "Point", "Beta" and then "Tag". Returns an empty text, or the error
    // text with the members read before the faulty one kept.
    std::string fromJson(const nlohmann::json& object);
    nlohmann::json toJson() const;
    // The same record straight as text.
    void writeText(JsonTextWriter& writer) const;

    // True when the running program may read a file saved by this version.
    bool isNotNewerThanProgram() const;
    bool isNotNewerThan(const VersionInfo& program) const;

    int Major = 0;
    int Minor = 0;
    int Point = 0;
    int Beta = 0; // 0 for a final release
    std::string Tag;
};

// The About text: "Tovenal " and the program's version text.
const char* buildVersionText();
