#pragma once
#include <clocale>
#include <cstdlib>
#include <string>

// Switches LC_NUMERIC to a locale that writes a decimal comma for the life of the object,
// building one with localedef into a temporary folder when none is installed.
class DecimalCommaLocale {
  public:
    DecimalCommaLocale() {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        saved = current ? current : "C";
        active = trySwitch() || (buildPrivateLocale() && trySwitch());
    }
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool isActive() const { return active; }

  private:
    static bool trySwitch() {
        return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    }

    static bool buildPrivateLocale() {
        const std::string folder = "/tmp/tovenal-test-locales";
        const std::string command = "mkdir -p " + folder + " && localedef -i de_DE -f UTF-8 " + folder +
                                    "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return false;
        setenv("LOCPATH", folder.c_str(), 1);
        return true;
    }

    std::string saved;
    bool active = false;
};
