#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Shared helpers of the plugin: C-string and text functions, paths of the plugin and the user's
// aircraft, the clipboard, a time stamp, great-circle geometry and the dataref-browser request.
// Main thread only.

constexpr size_t kPathBufferSize = 2000;

// ---- Text ----

// BSD strlcpy: copies at most size - 1 characters, terminates when size > 0, returns strlen(source).
size_t strlcpy(char* destination, const char* source, size_t size);
// strlcpy into a path buffer of kPathBufferSize bytes.
size_t copyFilePath(const char* source, char* destination);

// Returns the token at *cursor and cuts it at the next delimiter, moving *cursor past it (or to
// null when none follows). A null *cursor gives null; adjacent delimiters give empty tokens.
char* nextToken(char** cursor, const char* delimiters);
// Skips leading white space and cuts trailing white space in place.
char* trimWhitespace(char* text);
// The text without its leading and trailing white space.
std::string trimmedText(const std::string& text);
// The pieces between every separator: "a;;b" gives "a", "" and "b"; an empty text gives one "".
std::vector<std::string> splitAtEvery(const std::string& text, char separator);
// The lines of the text that hold anything, joined by line feeds, without one at the end: the
// readers' problem texts end each part with blank lines that the log does not want.
std::string withoutEmptyLines(const std::string& text);
void removeWhitespace(char* destination, const char* source);
// Replaces every from by to in place; to = '\0' cuts the text at the first from.
char* replaceChar(char* text, char from, char to);
// Every non-overlapping from, left to right, replaced by to; an empty from changes nothing.
std::string replaceAll(const std::string& text, const std::string& from, const std::string& to);
char* toUpperInPlace(char* text);
std::string toUpperString(const char* text);
// An empty needle is found in every non-empty text.
bool containsIgnoreCase(const std::string& text, const std::string& needle);
// 1234567 gives "1,234,567".
std::string formatThousands(int value);

// ---- Files, folders and time ----

// True when the path names an existing entry that is not a folder; a link that leads nowhere (to
// a missing file, or a loop) is such an entry.
bool fileExists(const char* path);
bool fileExists(const std::string& path);

// The plugin's own folder inside X-Plane's plugins folder, with a trailing "/": the folder that
// holds its platform folder (lin_x64/), wherever X-Plane is installed. The buffer holds
// kPathBufferSize bytes. On failure logs it and returns false (the buffer then holds the plugin's
// file path, the text form returns that path).
bool getPluginDirectory(char* buffer);
std::string getPluginDirectory();
// X-Plane's own folder, with a trailing "/".
std::string getXPlaneDirectory();

// Local time as "%Y-%m-%d_%H%M%S".
std::string getTimeStamp();
bool isVREnabled();

// ---- Clipboard ----

// Empty when the clipboard cannot be opened or holds no text.
std::string getClipboardText();
// Non-zero on success, 0 when the clipboard cannot be opened.
int setClipboardText(const std::string& text);

// ---- Geometry ----

float degreesToRadians(float degrees);
float radiansToDegrees(float radians);
// One wrap only: -30 gives 330, 725 gives 365.
float normalizeHeading(float heading);
// Great-circle distance in statute miles; unit 'K' gives kilometres, 'N' nautical miles.
double distanceBetween(double lat1, double lon1, double lat2, double lon2, char unit);
double haversineMiles(double lat1, double lon1, double lat2, double lon2);
// The point distance kilometres from lat, lon along the bearing (degrees); longitude not wrapped.
void destinationPoint(double lat, double lon, double& outLat, double& outLon, double bearing,
                      double distance);

// ---- Dataref-browser plugin ----

constexpr int kDataRefToolMessage = 0x44525453; // "DRTS"
constexpr int32_t kDataRefToolDataRefs = 1;
constexpr int32_t kDataRefToolCommands = 2;
extern const char* const kDataRefToolSignature;
extern const char* const kDataRefEditorSignature;

// The browser plugin's interface: passed by address with kDataRefToolMessage.
struct DataRefToolRequest {
    uint32_t size = sizeof(DataRefToolRequest);
    int32_t kind = kDataRefToolCommands;
    void* reference = nullptr;
    void (*callback)(void* reference, const char* name) = nullptr;
    const char* filter = "/";
    int32_t count = 0;
};
static_assert(sizeof(DataRefToolRequest) == 40, "the browser plugin reads a 40-byte record");

// Asks the browser plugin to list every name through the request's callback. Returns 0 when it
// answered (count holds the number of names), a negative value when no browser answered.
int queryDataRefTool(DataRefToolRequest& request);
