#include "plugin/base/Utilities.h"

#include "platform/os/Clipboard.h"
#include "plugin/base/Logging.h"

#include "XPLMDataAccess.h"
#include "XPLMPlugin.h"
#include "XPLMUtilities.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <ctime>

const char* const kDataRefToolSignature = "com.leecbaker.datareftool";
const char* const kDataRefEditorSignature = "xplanesdk.examples.DataRefEditor";

static_assert(offsetof(DataRefToolRequest, kind) == 4 && offsetof(DataRefToolRequest, reference) == 8 &&
                  offsetof(DataRefToolRequest, callback) == 16 &&
                  offsetof(DataRefToolRequest, filter) == 24 && offsetof(DataRefToolRequest, count) == 32,
              "the browser plugin reads these offsets");

namespace {

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
// ASCII, which is nearly every name, without the locale's call per character; other bytes as
// the locale upper-cases them.
char toUpper(char c) {
    if (c >= 'a' && c <= 'z') {
        return static_cast<char>(c - 'a' + 'A');
    }
    if (static_cast<unsigned char>(c) < 0x80) {
        return c;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

} // namespace

// ---- Text ----

size_t strlcpy(char* destination, const char* source, size_t size) {
    const size_t length = std::strlen(source);
    if (size > 0) {
        const size_t copied = length < size ? length : size - 1;
        std::memcpy(destination, source, copied);
        destination[copied] = '\0';
    }
    return length;
}

size_t copyFilePath(const char* source, char* destination) {
    return strlcpy(destination, source, kPathBufferSize);
}

char* nextToken(char** cursor, const char* delimiters) {
    if (cursor == nullptr || *cursor == nullptr) {
        return nullptr;
    }
    char* token = *cursor;
    char* delimiter = std::strpbrk(token, delimiters);
    if (delimiter != nullptr) {
        *delimiter = '\0';
        *cursor = delimiter + 1;
    } else {
        *cursor = nullptr;
    }
    return token;
}

char* trimWhitespace(char* text) {
    while (isSpace(*text)) {
        ++text;
    }
    if (*text == '\0') {
        return text;
    }
    char* end = text + std::strlen(text) - 1;
    while (end > text && isSpace(*end)) {
        --end;
    }
    end[1] = '\0';
    return text;
}

void removeWhitespace(char* destination, const char* source) {
    for (; *source != '\0'; ++source) {
        if (!isSpace(*source)) {
            *destination++ = *source;
        }
    }
    *destination = '\0';
}

char* replaceChar(char* text, char from, char to) {
    if (text == nullptr) {
        return nullptr;
    }
    for (char* c = text; *c != '\0'; ++c) {
        if (*c == from) {
            *c = to;
            if (to == '\0') {
                break;
            }
        }
    }
    return text;
}

std::string replaceAll(const std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) {
        return text;
    }
    std::string result;
    size_t start = 0;
    for (size_t found = text.find(from); found != std::string::npos; found = text.find(from, start)) {
        result.append(text, start, found - start);
        result.append(to);
        start = found + from.size();
    }
    result.append(text, start, std::string::npos);
    return result;
}

char* toUpperInPlace(char* text) {
    for (char* c = text; *c != '\0'; ++c) {
        *c = toUpper(*c);
    }
    return text;
}

std::string toUpperString(const char* text) {
    std::string upper = text != nullptr ? text : "";
    for (char& c : upper) {
        c = toUpper(c);
    }
    return upper;
}

bool containsIgnoreCase(const std::string& text, const std::string& needle) {
    if (text.empty()) {
        return false;
    }
    const auto same = [](char a, char b) { return toUpper(a) == toUpper(b); };
    return std::search(text.begin(), text.end(), needle.begin(), needle.end(), same) != text.end();
}

std::string formatThousands(int value) {
    // The magnitude in 64 bits, so that INT_MIN has one too.
    const int64_t wide = value;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    std::string text = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text.push_back(',');
        }
        text.push_back(digits[i]);
    }
    return text;
}

// ---- Files, folders and time ----

bool fileExists(const char* path) {
    struct stat info;
    if (path == nullptr || lstat(path, &info) != 0) {
        return false;
    }
    // A link that leads nowhere is still there: the read that follows names why it cannot be read.
    return stat(path, &info) != 0 || !S_ISDIR(info.st_mode);
}

bool fileExists(const std::string& path) {
    return fileExists(path.c_str());
}

namespace {

// A path without its last name and "/" ("" when it has no "/").
std::string parentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string lastNameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// X-Plane's platform folders inside a plugin's folder: lin_x64/, and 64/ of the older layout.
bool isPlatformFolder(const std::string& name) {
    return name == "lin_x64" || name == "mac_x64" || name == "win_x64" || name == "64";
}

// The plugin's folder holds its platform folder (or, in the oldest layout, the file itself) and
// lies in a folder named plugins, wherever X-Plane is installed: a "plugins" elsewhere in the
// path (".../xp-plugins/X-Plane 12/...") is not it. "" when the file lies in no such folder.
std::string pluginFolderOf(const std::string& filePath) {
    std::string folder = parentOf(filePath);
    if (isPlatformFolder(lastNameOf(folder))) {
        folder = parentOf(folder);
    }
    if (folder.empty() || lastNameOf(parentOf(folder)) != "plugins") {
        return "";
    }
    return folder + "/";
}

} // namespace

bool getPluginDirectory(char* buffer) {
    char path[kPathBufferSize] = "";
    XPLMGetPluginInfo(XPLMGetMyID(), nullptr, path, nullptr, nullptr);
    path[kPathBufferSize - 1] = '\0';
    copyFilePath(path, buffer);
    const std::string folder = pluginFolderOf(path);
    if (folder.empty()) {
        logMessage("Unable to determine the plugin directory");
        return false;
    }
    copyFilePath(folder.c_str(), buffer);
    return true;
}

std::string getPluginDirectory() {
    char buffer[kPathBufferSize];
    getPluginDirectory(buffer);
    return buffer;
}

std::string getXPlaneDirectory() {
    char path[kPathBufferSize] = "";
    XPLMGetSystemPath(path);
    path[kPathBufferSize - 1] = '\0';
    return path;
}

std::string getTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H%M%S", &local);
    return text;
}

bool isVREnabled() {
    static XPLMDataRef vrEnabled = XPLMFindDataRef("sim/graphics/VR/enabled");
    return vrEnabled != nullptr && XPLMGetDatai(vrEnabled) != 0;
}

// ---- Clipboard ----

std::string getClipboardText() {
    std::string text;
    if (!os::readClipboardText(text)) {
        return "";
    }
    return text;
}

int setClipboardText(const std::string& text) {
    return os::writeClipboardText(text) ? 1 : 0;
}

// ---- Geometry ----

float degreesToRadians(float degrees) {
    return degrees * 0.017453292f;
}
float radiansToDegrees(float radians) {
    return radians * 57.295776f;
}

float normalizeHeading(float heading) {
    if (heading < 0) {
        return 360 + heading;
    }
    if (heading >= 360) {
        return heading - 360;
    }
    return heading;
}

double distanceBetween(double lat1, double lon1, double lat2, double lon2, char unit) {
    const double miles = haversineMiles(lat1, lon1, lat2, lon2);
    if (unit == 'K') {
        return miles * 1.609344;
    }
    if (unit == 'N') {
        return miles * 0.868976;
    }
    return miles;
}

double haversineMiles(double lat1, double lon1, double lat2, double lon2) {
    const double d = 0.017453293005625408; // pi / 180 in single precision, widened
    const double a = std::pow(std::sin((lon2 - lon1) * d * 0.5), 2);
    double h = a * std::cos(lat1 * d) * std::cos(lat2 * d) + std::pow(std::sin((lat2 - lat1) * d * 0.5), 2);
    // Rounding can push h just past 1 for points near the antipode.
    h = h < 0 ? 0 : h > 1 ? 1 : h;
    return 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h)) * 3956;
}

void destinationPoint(double lat, double lon, double& outLat, double& outLon, double bearing,
                      double distance) {
    const double phi1 = degreesToRadians(static_cast<float>(lat));
    const double theta = degreesToRadians(static_cast<float>(bearing));
    const double lambda1 = degreesToRadians(static_cast<float>(lon));
    const double delta = distance / 6371;
    const double phi2 =
        std::asin(std::sin(delta) * std::cos(phi1) * std::cos(theta) + std::cos(delta) * std::sin(phi1));
    const double lambda2 = std::atan2(std::sin(delta) * std::sin(theta) * std::cos(phi1),
                                      std::cos(delta) - std::sin(phi2) * std::sin(phi1)) +
                           lambda1;
    outLat = radiansToDegrees(static_cast<float>(phi2));
    outLon = radiansToDegrees(static_cast<float>(lambda2));
}

// ---- Dataref-browser plugin ----

int queryDataRefTool(DataRefToolRequest& request) {
    request.count = 0;
    XPLMPluginID browser = XPLMFindPluginBySignature(kDataRefToolSignature);
    if (browser == XPLM_NO_PLUGIN_ID) {
        browser = XPLMFindPluginBySignature(kDataRefEditorSignature);
    }
    if (browser == XPLM_NO_PLUGIN_ID) {
        return -1;
    }
    request.count = -1;
    XPLMSendMessageToPlugin(browser, kDataRefToolMessage, &request);
    if (request.count >= 0) {
        return 0;
    }
    const int unanswered = request.count;
    request.count = 0;
    return unanswered;
}

std::string trimmedText(const std::string& text) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && isSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::string withoutEmptyLines(const std::string& text) {
    std::string kept;
    for (const std::string& line : splitAtEvery(text, '\n')) {
        if (!line.empty() && line != "\r") {
            kept += kept.empty() ? line : "\n" + line;
        }
    }
    return kept;
}

std::vector<std::string> splitAtEvery(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}
