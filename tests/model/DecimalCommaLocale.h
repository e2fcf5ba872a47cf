#pragma once
#include "tests/TemporaryFolder.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// Switches LC_NUMERIC to a locale that writes a decimal comma for the life of the object. When
// none is installed it takes the one the build made (TOVENAL_TEST_LOCALES), else it builds one
// with localedef: once per process, into a folder of the process's own, so test programs running
// side by side never write into each other's locale.
class DecimalCommaLocale {
  public:
    DecimalCommaLocale() {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        saved = current ? current : "C";
        active = trySwitch() || (builtLocaleFound() && trySwitch()) || (privateLocaleBuilt() && trySwitch());
    }
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool isActive() const { return active; }

  private:
    static bool trySwitch() {
        return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    }

    // The folder goes when the process ends.
    class PrivateLocaleFolder {
      public:
        PrivateLocaleFolder() {
            const std::string command =
                "localedef -i de_DE -f UTF-8 '" + folder.file("de_DE.UTF-8") + "' >/dev/null 2>&1";
            built = std::system(command.c_str()) == 0;
            if (built) {
                setenv("LOCPATH", folder.path().c_str(), 1);
            }
        }
        PrivateLocaleFolder(const PrivateLocaleFolder&) = delete;
        PrivateLocaleFolder& operator=(const PrivateLocaleFolder&) = delete;

        const TemporaryFolder folder{"tovenal-test-locales"};
        bool built = false;
    };

    static bool builtLocaleFound() {
#ifdef TOVENAL_TEST_LOCALES
        std::error_code error;
        if (std::filesystem::exists(TOVENAL_TEST_LOCALES "/de_DE.UTF-8/LC_NUMERIC", error)) {
            setenv("LOCPATH", TOVENAL_TEST_LOCALES, 1);
            return true;
        }
#endif
        return false;
    }

    static bool privateLocaleBuilt() {
        static const PrivateLocaleFolder locales;
        return locales.built;
    }

    std::string saved;
    bool active = false;
};
