/*
 * Loads one language's translation table from a JSON file named after the language and answers
 * lookups from it. Initialize builds the new table without the lock and then swaps it in under the
 * mutex, so lookups on any thread see either the old table or the whole new one. A missing or
 * unreadable file leaves an empty table, in which every text stands for itself.
 */
#include "platform/esd/ESDLocalizer.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <mutex>

namespace {
struct Translations {
    std::mutex mutex;
    std::map<std::string, std::string> texts;
};

Translations& translations() {
    static Translations instance;
    return instance;
}

// Only letters, '_' and '-' are allowed, 1 to 16 characters long, so the file opened is always
// "<name>.json" with no directory part: "de" opens "de.json", and "../x" opens nothing.
bool isLanguageName(const std::string& language) {
    if (language.empty() || language.size() > 16) {
        return false;
    }
    for (const char c : language) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}
} // namespace

void ESDLocalizer::Initialize(const std::string& language) {
    std::map<std::string, std::string> texts;
    if (isLanguageName(language)) {
        std::ifstream file(language + ".json");
        // With exceptions off, a missing file or bad JSON gives a discarded value, which fails
        // is_object and leaves the table empty.
        const nlohmann::json document = nlohmann::json::parse(file, nullptr, false);
        if (document.is_object() && document.contains("Localization") &&
            document["Localization"].is_object()) {
            for (const auto& [key, value] : document["Localization"].items()) {
                if (value.is_string()) {
                    texts[key] = value.get<std::string>();
                }
            }
        }
    }
    Translations& t = translations();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.texts = std::move(texts);
}

std::string ESDLocalizer::GetLocalizedString(const std::string& text) {
    Translations& t = translations();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto it = t.texts.find(text);
    return it == t.texts.end() ? text : it->second;
}
