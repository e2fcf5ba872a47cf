#pragma once
#include <string>

// Texts of the user's language from "<language>.json" (member "Localization") in the plugin
// folder; a text without a translation stands for itself.
class ESDLocalizer {
  public:
    static void Initialize(const std::string& language);
    static std::string GetLocalizedString(const std::string& text);
};
