/*
 * Parses X-Plane's DataRefs.txt and Commands.txt into definitions. Each line first passes
 * holdsName, so blank, '#' and header lines are skipped without error. A dataref line is split on
 * tabs into name, type, writable flag, units and description. Its type may list several
 * alternatives joined by '|', which are OR'd into one mask sharing one array size.
 * readDataRefsFile gathers definitions and 'path:line: message' errors. readCommandsFile reads a
 * name and an optional description from each line, and reports a read error only when the file
 * exists.
 */
#include "xpsim/SimulatorFiles.h"

#include "common/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

namespace xpsim {
namespace {

std::string withoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    return line;
}

std::string trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// A trailing separator adds an empty last part, so 'a|b|' gives three parts and an empty text
// gives none.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) {
        parts.push_back(part);
    }
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    return parts;
}

// A line names something only when it starts with a path such as sim/...; headers and
// comments do not.
bool holdsName(const std::string& line) {
    const std::string text = trimmed(line);
    return !text.empty() && text[0] != '#' && text.find('/') != std::string::npos;
}

// A size of 0 marks a scalar type.
struct OneType {
    XPLMDataTypeID type = xplmType_Unknown;
    int size = 0;
};

// 1 << 20 is 1048576 elements.
constexpr int kLargestArray = 1 << 20;

bool parseArraySize(const std::string& digits, int& size) {
    // With at most seven digits, stoi cannot overflow; the accepted range is 1 to kLargestArray.
    if (digits.empty() || digits.size() > 7) {
        return false;
    }
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    size = std::stoi(digits);
    return size > 0 && size <= kLargestArray;
}

bool parseOneType(const std::string& text, OneType& result) {
    const auto bracket = text.find('[');
    const std::string base = text.substr(0, bracket);
    if (bracket == std::string::npos) {
        if (base == "int") {
            result.type = xplmType_Int;
        } else if (base == "float") {
            result.type = xplmType_Float;
        } else if (base == "double") {
            result.type = xplmType_Double;
        } else {
            return false;
        }
        return true;
    }
    // For 'float[8]', the bracket is at 5 and the size text is substr(6, 1), which is '8'.
    if (text.back() != ']' ||
        !parseArraySize(text.substr(bracket + 1, text.size() - bracket - 2), result.size)) {
        return false;
    }
    if (base == "int") {
        result.type = xplmType_IntArray;
    } else if (base == "float") {
        result.type = xplmType_FloatArray;
    } else if (base == "byte" || base == "data") {
        result.type = xplmType_Data;
    } else {
        return false;
    }
    return true;
}

std::string parseTypes(const std::string& text, DataRefDefinition& definition) {
    for (const auto& part : split(text, '|')) {
        OneType one;
        if (!parseOneType(trimmed(part), one)) {
            return "unknown type '" + trimmed(part) + "'";
        }
        // Scalars leave the size alone, so 'float|float[8]' gives size 8, while 'int[4]|float[8]'
        // is rejected.
        if (one.size != 0 && definition.size != 0 && one.size != definition.size) {
            return "array sizes differ in '" + text + "'";
        }
        definition.types |= one.type;
        definition.size = std::max(definition.size, one.size);
    }
    return {};
}

std::string parseWritable(const std::string& text, bool& writable) {
    if (text == "y" || text == "Y") {
        writable = true;
    } else if (text == "n" || text == "N") {
        writable = false;
    } else {
        return "writable must be y or n, not '" + text + "'";
    }
    return {};
}

} // namespace

DataRefLine parseDataRefLine(const std::string& rawLine) {
    const std::string line = withoutLineEnd(rawLine);
    DataRefLine result;
    if (!holdsName(line)) {
        return result;
    }
    // Each field is trimmed, so spaces around the tabs are ignored.
    auto fields = split(line, '\t');
    for (auto& field : fields) {
        field = trimmed(field);
    }
    // A line that holds a name but has fewer than three fields yields an error rather than a
    // silent skip.
    if (fields.size() < 3 || fields[0].empty()) {
        result.error = "expected name, type and writable flag separated by tabs";
        return result;
    }
    DataRefDefinition definition;
    definition.name = fields[0];
    if (auto error = parseTypes(fields[1], definition); !error.empty()) {
        result.error = error;
        return result;
    }
    if (auto error = parseWritable(fields[2], definition.writable); !error.empty()) {
        result.error = error;
        return result;
    }
    definition.units = fields.size() > 3 ? fields[3] : "";
    // Fields after the units are rejoined with tabs into one description.
    for (size_t i = 4; i < fields.size(); ++i) {
        definition.description += (i > 4 ? "\t" : "") + fields[i];
    }
    result.definition = definition;
    return result;
}

std::optional<CommandSpec> parseCommandLine(const std::string& rawLine) {
    const std::string line = trimmed(withoutLineEnd(rawLine));
    if (!holdsName(line)) {
        return std::nullopt;
    }
    // The name ends at the first space or tab, and whatever follows is trimmed into the
    // description.
    const auto end = line.find_first_of(" \t");
    CommandSpec definition;
    definition.name = line.substr(0, end);
    definition.description = end == std::string::npos ? "" : trimmed(line.substr(end));
    return definition;
}

DataRefFile readDataRefsFile(const std::string& path) {
    DataRefFile file;
    std::string text;
    std::string error;
    if (!readRegularFile(path, text, error)) {
        file.errors.push_back(error);
        return file;
    }
    std::istringstream in(text);
    std::string line;
    // Line numbers count from 1 and include skipped lines, so an error points to the real line in
    // the file.
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        auto parsed = parseDataRefLine(line);
        if (parsed.definition) {
            file.datarefs.push_back(*parsed.definition);
        } else if (!parsed.error.empty()) {
            file.errors.push_back(path + ":" + std::to_string(number) + ": " + parsed.error);
        }
    }
    return file;
}

std::vector<CommandSpec> readCommandsFile(const std::string& path, std::vector<std::string>* errors) {
    std::vector<CommandSpec> commands;
    std::string text;
    std::string error;
    std::error_code ignored;
    // A missing Commands.txt yields an empty list with no error.
    if (!readRegularFile(path, text, error) && errors != nullptr && std::filesystem::exists(path, ignored)) {
        errors->push_back(error);
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (auto definition = parseCommandLine(line)) {
            commands.push_back(*definition);
        }
    }
    return commands;
}

} // namespace xpsim
