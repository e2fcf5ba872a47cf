/*
 * Reads typed members of configuration records, with every reader going through member(), which
 * tells absent, found and wrong container apart. The optional readers return false and leave out
 * untouched when the member is absent or of another kind. The required ones throw the library's
 * out_of_range 403 or type_error 302, with messages built from kindName. Integers wrap to 32 bits
 * and reals narrow to float.
 */
#include "plugin/model/JsonFields.h"

#include "common/Text.h"
#include "plugin/base/NumericCast.h"

#include <string_view>

namespace json_fields {

const nlohmann::json* member(const nlohmann::json& record, const char* key) {
    // JSON null reads as a record with no members, so a missing sub-record reads as all absent.
    if (record.is_null())
        return nullptr;
    if (!record.is_object())
        throw nlohmann::json::type_error::create(
            305, kindName(record) + " where an object with \"" + key + "\" belongs", &record);
    // As a view, the name's length is taken once, not again at every member it is compared with.
    const auto found = record.find(std::string_view(key));
    return found == record.end() ? nullptr : &*found;
}

bool readText(const nlohmann::json& record, const char* key, std::string& out, std::size_t maxBytes) {
    const nlohmann::json* value = member(record, key);
    if (!value || !value->is_string())
        return false;
    // The caller's cap goes to limitText; when left out, it is npos.
    out = limitText(value->get_ref<const std::string&>(), maxBytes);
    return true;
}

bool readFlag(const nlohmann::json& record, const char* key, bool& out) {
    const nlohmann::json* value = member(record, key);
    if (!value || !value->is_boolean())
        return false;
    out = value->get<bool>();
    return true;
}

bool readInteger(const nlohmann::json& record, const char* key, int& out) {
    const nlohmann::json* value = member(record, key);
    // Only JSON integers: a real such as 3.0 counts as absent here, even though its value is
    // whole.
    if (!value || !value->is_number_integer())
        return false;
    // Wider values wrap as a 32-bit store does: 4294967295 reads as -1.
    if (value->is_number_unsigned())
        out = static_cast<int>(static_cast<uint32_t>(value->get<uint64_t>()));
    else
        out = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value->get<int64_t>())));
    return true;
}

bool readReal(const nlohmann::json& record, const char* key, float& out) {
    const nlohmann::json* value = member(record, key);
    // Only reals: an integer such as 5 counts as absent; readNumber takes both kinds.
    if (!value || !value->is_number_float())
        return false;
    out = narrowToFloat(value->get<double>());
    return true;
}

bool readNumber(const nlohmann::json& record, const char* key, float& out) {
    const nlohmann::json* value = member(record, key);
    if (!value || !value->is_number())
        return false;
    out = narrowToFloat(value->get<double>());
    return true;
}

const nlohmann::json* readObject(const nlohmann::json& record, const char* key) {
    const nlohmann::json* value = member(record, key);
    return value && value->is_object() ? value : nullptr;
}

const nlohmann::json* indexedObject(const nlohmann::json& record, const char* key, std::string& error) {
    const nlohmann::json* value = member(record, key);
    if (!value || value->is_null())
        return nullptr;
    if (!value->is_object()) {
        // For a "Colors" member holding [1] this adds: [WARNING] "Colors" is an array where an
        // object belongs: skipped.
        error += std::string("[WARNING] \"") + key + "\" is " + kindName(*value) +
                 " where an object belongs: skipped\n";
        return nullptr;
    }
    return value;
}

std::string kindName(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::object:
        return "an object";
    case nlohmann::json::value_t::array:
        return "an array";
    case nlohmann::json::value_t::string:
        return "text";
    case nlohmann::json::value_t::boolean:
        return "true or false";
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::binary:
        return "binary data";
    // Covers the three number kinds and the parser's discarded value.
    default:
        return "a number";
    }
}

void requireDocumentObject(const nlohmann::json& document, bool nullAllowed) {
    // For a file holding an array this raises "the file holds an array where an object belongs".
    if (!document.is_object() && !(nullAllowed && document.is_null()))
        throw nlohmann::json::type_error::create(
            302, "the file holds " + kindName(document) + " where an object belongs", &document);
}

namespace {

// The type test comes as a member-function pointer, so the three required readers share one check
// and one pair of messages.
const nlohmann::json& requiredMember(const nlohmann::json& record, const char* key, bool (nlohmann::json::*is)() const,
                                     const char* expected) {
    const nlohmann::json* value = member(record, key);
    if (value == nullptr)
        throw nlohmann::json::out_of_range::create(403, std::string("\"") + key + "\" is missing", &record);
    // A "Comments" member holding 5, asked for as text, raises: "Comments" is a number where text
    // belongs.
    if (!(value->*is)())
        throw nlohmann::json::type_error::create(
            302, std::string("\"") + key + "\" is " + kindName(*value) + " where " + expected + " belongs", value);
    return *value;
}

} // namespace

std::string requiredText(const nlohmann::json& record, const char* key) {
    return requiredMember(record, key, &nlohmann::json::is_string, "text").get<std::string>();
}

bool requiredFlag(const nlohmann::json& record, const char* key) {
    return requiredMember(record, key, &nlohmann::json::is_boolean, "true or false").get<bool>();
}

double requiredNumber(const nlohmann::json& record, const char* key) {
    // Any number kind passes and comes back as double, so an integer 3 gives 3.0.
    return requiredMember(record, key, &nlohmann::json::is_number, "a number").get<double>();
}

} // namespace json_fields
