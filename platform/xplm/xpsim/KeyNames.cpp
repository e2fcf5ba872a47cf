/*
 * Turns key descriptions into KeyStroke values that carry a character, an XPLM virtual key and
 * modifier flags. keyForName first strips any run of CTRL+, ALT+ and SHIFT+ prefixes, in any case.
 * It then resolves the rest as a named key, as a single character through keyForCharacter, or as
 * F1 to F12, and ORs the prefix modifiers onto the result. keyForCharacter covers letters, digits
 * and US-layout punctuation, and adds Shift for capitals and shifted symbols. On failure the error
 * names the whole input.
 */
#include "xpsim/KeyNames.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace xpsim {
namespace {

// The two strings pair by position: the symbol at index i is typed with Shift on the key whose
// plain character is at index i, e.g. '!' at 1 pairs with '1'. They must stay the same length.
constexpr char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
constexpr char kUnshifted[] = "`1234567890-=[]\\;',./";

// Returns 0 for anything that is not unshifted punctuation or space, and callers read 0 as no key.
char punctuationKey(char character) {
    switch (character) {
    case '`':
        return static_cast<char>(XPLM_VK_BACKQUOTE);
    case '-':
        return static_cast<char>(XPLM_VK_MINUS);
    case '=':
        return static_cast<char>(XPLM_VK_EQUAL);
    case '[':
        return static_cast<char>(XPLM_VK_LBRACE);
    case ']':
        return static_cast<char>(XPLM_VK_RBRACE);
    case '\\':
        return static_cast<char>(XPLM_VK_BACKSLASH);
    case ';':
        return static_cast<char>(XPLM_VK_SEMICOLON);
    case '\'':
        return static_cast<char>(XPLM_VK_QUOTE);
    case ',':
        return static_cast<char>(XPLM_VK_COMMA);
    case '.':
        return static_cast<char>(XPLM_VK_PERIOD);
    case '/':
        return static_cast<char>(XPLM_VK_SLASH);
    case ' ':
        return static_cast<char>(XPLM_VK_SPACE);
    default:
        return 0;
    }
}

// key is the character the stroke types, 0 for keys that type nothing; virtualKey is the XPLM
// virtual key code.
struct NamedKey {
    char key;
    int virtualKey;
};

// Built once on first use. Several names alias one key (ENTER and RETURN, ESC, BACKSPACE, PAGEUP,
// PAGEDOWN). The names are upper case, so lookups must upper-case first.
const std::map<std::string, NamedKey>& namedKeys() {
    static const std::map<std::string, NamedKey> keys = {
        {"RETURN", {XPLM_KEY_RETURN, XPLM_VK_RETURN}},
        {"ENTER", {XPLM_KEY_RETURN, XPLM_VK_RETURN}},
        {"ESCAPE", {XPLM_KEY_ESCAPE, XPLM_VK_ESCAPE}},
        {"ESC", {XPLM_KEY_ESCAPE, XPLM_VK_ESCAPE}},
        {"TAB", {XPLM_KEY_TAB, XPLM_VK_TAB}},
        {"BACK", {XPLM_KEY_DELETE, XPLM_VK_BACK}},
        {"BACKSPACE", {XPLM_KEY_DELETE, XPLM_VK_BACK}},
        {"DELETE", {0, XPLM_VK_DELETE}},
        {"INSERT", {0, XPLM_VK_INSERT}},
        {"HOME", {0, XPLM_VK_HOME}},
        {"END", {0, XPLM_VK_END}},
        {"PRIOR", {0, XPLM_VK_PRIOR}},
        {"PAGEUP", {0, XPLM_VK_PRIOR}},
        {"NEXT", {0, XPLM_VK_NEXT}},
        {"PAGEDOWN", {0, XPLM_VK_NEXT}},
        {"LEFT", {XPLM_KEY_LEFT, XPLM_VK_LEFT}},
        {"RIGHT", {XPLM_KEY_RIGHT, XPLM_VK_RIGHT}},
        {"UP", {XPLM_KEY_UP, XPLM_VK_UP}},
        {"DOWN", {XPLM_KEY_DOWN, XPLM_VK_DOWN}},
        {"SPACE", {' ', XPLM_VK_SPACE}},
        {"NUMPAD_ENT", {XPLM_KEY_RETURN, XPLM_VK_NUMPAD_ENT}},
    };
    return keys;
}

// The cast through unsigned char keeps toupper defined for bytes above 127.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Consumes the prefix, matched case-insensitively, only when something follows it, so "ctrl+"
// alone stays whole and later fails as an unknown name. The prefix argument must be upper case.
bool takePrefix(std::string& name, const char* prefix) {
    const size_t length = std::strlen(prefix);
    if (name.size() > length && upper(name.substr(0, length)) == prefix) {
        name.erase(0, length);
        return true;
    }
    return false;
}

// Accepts one or two digits from 1 to 12, e.g. "F10" gives XPLM_VK_F1 + 9, while "F0", "F13" and
// "F123" fail. The digit check runs before stoi, so stoi never sees non-digits.
bool functionKey(const std::string& upperName, KeyStroke& stroke) {
    if (upperName.size() < 2 || upperName[0] != 'F') {
        return false;
    }
    const std::string digits = upperName.substr(1);
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        digits.size() > 2) {
        return false;
    }
    const int number = std::stoi(digits);
    if (number < 1 || number > 12) {
        return false;
    }
    stroke.key = 0;
    stroke.virtualKey = static_cast<char>(XPLM_VK_F1 + number - 1);
    return true;
}

} // namespace

// Resets stroke first so modifiers from an earlier use don't carry over. stroke.key holds the
// character even when the call fails.
bool keyForCharacter(char character, KeyStroke& stroke) {
    stroke = KeyStroke{};
    stroke.key = character;
    if (character >= 'a' && character <= 'z') {
        stroke.virtualKey = static_cast<char>(XPLM_VK_A + (character - 'a'));
        return true;
    }
    if (character >= 'A' && character <= 'Z') {
        stroke.virtualKey = static_cast<char>(XPLM_VK_A + (character - 'A'));
        stroke.modifiers = xplm_ShiftFlag;
        return true;
    }
    if (character >= '0' && character <= '9') {
        stroke.virtualKey = static_cast<char>(XPLM_VK_0 + (character - '0'));
        return true;
    }
    // strchr would match the terminating null of kShifted, so '\0' is kept out here and fails
    // below.
    if (character != '\0') {
        if (const char* shifted = std::strchr(kShifted, character)) {
            // A shifted digit maps to its digit key, e.g. '@' gives base '2' and so XPLM_VK_0 + 2.
            // Other symbols go through punctuationKey, e.g. '{' gives '[' and so XPLM_VK_LBRACE.
            const char base = kUnshifted[shifted - kShifted];
            stroke.virtualKey = base >= '0' && base <= '9' ? static_cast<char>(XPLM_VK_0 + (base - '0'))
                                                           : punctuationKey(base);
            stroke.modifiers = xplm_ShiftFlag;
            return true;
        }
    }
    stroke.virtualKey = punctuationKey(character);
    return stroke.virtualKey != 0;
}

bool keyForName(const std::string& name, KeyStroke& stroke, std::string& error) {
    std::string rest = name;
    XPLMKeyFlags modifiers = 0;
    // Repeats until no prefix matches, so prefixes may come in any order or repeat, e.g.
    // "shift+Ctrl+x".
    for (bool found = true; found;) {
        found = false;
        if (takePrefix(rest, "CTRL+")) {
            modifiers |= xplm_ControlFlag;
            found = true;
        } else if (takePrefix(rest, "ALT+")) {
            modifiers |= xplm_OptionAltFlag;
            found = true;
        } else if (takePrefix(rest, "SHIFT+")) {
            modifiers |= xplm_ShiftFlag;
            found = true;
        }
    }
    const std::string upperName = upper(rest);
    bool known = false;
    // Named keys are checked before single characters, and their table entries carry no modifiers.
    // A one-character rest such as "A" goes through keyForCharacter, which already adds Shift.
    if (const auto it = namedKeys().find(upperName); it != namedKeys().end()) {
        stroke = KeyStroke{it->second.key, 0, static_cast<char>(it->second.virtualKey)};
        known = true;
    } else if (rest.size() == 1) {
        known = keyForCharacter(rest[0], stroke);
    } else {
        known = functionKey(upperName, stroke);
    }
    if (!known) {
        error = "no key named '" + name + "'";
        return false;
    }
    // ORed rather than assigned, so Shift that comes from a capital letter or a shifted symbol is
    // kept.
    stroke.modifiers |= modifiers;
    return true;
}

} // namespace xpsim
