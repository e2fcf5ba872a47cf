/*
 * Turns a KeyPadConfiguration back into its keypad document, either as a nlohmann::json tree or as
 * text streamed through JsonTextWriter. The text form also builds the configuration's snapshot,
 * which serves as the base for spotting unsaved changes. Both forms set JsonVersion to the current
 * version and recount the defined keys before writing. Only units with defined keys or a name are
 * written, which can give an unnamed unit a name, and only cached images used by key backgrounds
 * are embedded. The text form writes its members in sorted name order and has no saved date.
 */
#include "plugin/config/KeyPadConfigurationWriter.h"

#include "plugin/base/JsonTextWriter.h"
#include "plugin/base/Utilities.h"
#include "plugin/base/VersionInfo.h"
#include "plugin/config/ColorJson.h"
#include "plugin/config/KeyJson.h"
#include "plugin/config/KeypadReadingContext.h"
#include "plugin/config/LayoutJson.h"
#include "plugin/config/VistrelJson.h"
#include "plugin/model/JsonLists.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <map>
#include <utility>
#include <vector>

namespace {

// The indent of the library dump in configurationDocumentText.
constexpr int kIndent = 4;
// Only layers 0 and 1 are scanned for images, the same two whose counts isUnitWritten adds.
constexpr int kWrittenShiftLayers = 2;
// Room beyond the last snapshot for a few edits.
constexpr std::size_t kExtraRoom = 4096;

// A unit with keys or a name is written; one with keys but no name is named "Unit <n>" first.
bool isUnitWritten(KeyPadUnit& unit, int number) {
    // Relies on recountDefinedKeys having run first, as both public writers do before they get
    // here.
    const bool hasKeys = unit.definedCounts[0] + unit.definedCounts[1] >= 1;
    if (!hasKeys && unit.Name.empty())
        return false;
    // Renaming happens in every write, snapshots included, so even a check for unsaved changes
    // names a unit: unit 7 with keys and no name becomes "Unit 7".
    if (unit.Name.empty())
        unit.Name = "Unit " + std::to_string(number);
    return true;
}

nlohmann::json writeUnits(KeyPadConfiguration& configuration) {
    // Stays null when no unit is written, and writeKeyPadConfiguration then leaves "UNITS" out.
    nlohmann::json units;
    for (int number = 0; number < kKeyPadUnitCount; ++number) {
        KeyPadUnit* unit = configuration.usedUnit(number);
        if (unit != nullptr && isUnitWritten(*unit, number))
            units[std::to_string(number)] = writeUnit(*unit);
    }
    return units;
}

// The units as text; nothing when no unit is written.
void writeUnitsText(JsonTextWriter& writer, KeyPadConfiguration& configuration) {
    // "UNITS" is opened at the first written unit only, so no empty object is written.
    bool open = false;
    forEachPositionInNameOrder(kKeyPadUnitCount, [&](std::size_t position) {
        const int number = static_cast<int>(position);
        KeyPadUnit* unit = configuration.usedUnit(number);
        if (unit == nullptr || !isUnitWritten(*unit, number))
            return;
        if (!open) {
            writer.beginMember("UNITS");
            open = true;
        }
        writer.indexKey(position);
        writeUnitText(writer, *unit);
    });
    if (open)
        writer.endObject();
}

// Collects, under its key, the cached image an image reference of a key names. A reference the
// cache lacks is left out quietly: the load that bound it said so, and the writer also runs for
// every check for unsaved changes.
void collectImage(const ImageReference& reference, std::map<std::string, const ImageReference*>& images) {
    // An empty UUID is skipped, and the map keyed by UUID keeps each image once however many keys
    // use it.
    if (reference.UUID.empty() || images.count(reference.UUID) != 0)
        return;
    const std::map<std::string, ImageReference>& cached =
        KeyPadConfigurationManager::getInstance()->cachedImages;
    const auto found = cached.find(reference.UUID);
    if (found != cached.end())
        images.emplace(found->first, &found->second);
}

// Every stored image a key background of the configuration uses, in the order of their keys.
std::vector<const ImageReference*> usedImages(KeyPadConfiguration& configuration) {
    // Keyed by UUID, so the result comes out in UUID order, not in the order the keys are scanned.
    std::map<std::string, const ImageReference*> images;
    for (int unit = 0; unit < kKeyPadUnitCount; ++unit) {
        for (int shift = 0; shift < kWrittenShiftLayers; ++shift) {
            for (int k = 0; k < kKeyPadKeyCount; ++k) {
                for (const ColorItem& item : std::as_const(configuration).unit(unit).key(shift, k).keyColors.items) {
                    if (item.backgroundImageMode == ColorItem::kNoImage)
                        continue;
                    collectImage(item.imageReference, images);
                    if (item.backgroundImageMode == ColorItem::kTwoImages)
                        collectImage(item.flashingImageReference, images);
                }
            }
        }
    }
    std::vector<const ImageReference*> used;
    for (const auto& entry : images) {
        // Cached images whose use count is 0 are left out.
        if (entry.second->useCount > 0)
            used.push_back(entry.second);
    }
    return used;
}

// The used images with their Base64 text.
nlohmann::json writeImages(KeyPadConfiguration& configuration) {
    // Positions run from 0 over the used images only; with none the list stays null and "Images"
    // is omitted.
    nlohmann::json list;
    std::size_t position = 0;
    for (const ImageReference* image : usedImages(configuration))
        list[std::to_string(position++)] = writeImageReference(*image, true);
    return list;
}

} // namespace

// Units and images are added only when non-null, formulas, layouts, include files and commands
// only when non-empty; Disable Includes, the vistrel part and the comments are always written.
nlohmann::json writeKeyPadConfiguration(KeyPadConfiguration& configuration, bool omitSavedDate) {
    configuration.JsonVersion = static_cast<int>(kKeypadJsonVersion);
    configuration.recountDefinedKeys();
    nlohmann::json members;
    if (!omitSavedDate)
        members["Last Saved Date"] = getTimeStamp();
    members["Json Version"] = static_cast<int>(kKeypadJsonVersion);
    members["Tovenal Version"] = VersionInfo().toJson();
    nlohmann::json units = writeUnits(configuration);
    if (!units.is_null())
        members["UNITS"] = std::move(units);
    if (!configuration.formulas.items.empty())
        members["FORMULAS"] =
            writeIndexedList(configuration.formulas.items, [](Formula& f) { return f.toJson(); });
    if (!configuration.virtualDeviceLayouts.empty())
        members["Virtual Device Layouts"] =
            writeIndexedList(configuration.virtualDeviceLayouts, writeVirtualDeviceLayout);
    members["Disable Includes"] = configuration.disableIncludes;
    if (!configuration.includeFiles.empty())
        members["Include Files"] =
            writeIndexedList(configuration.includeFiles, [](const std::string& name) { return name; });
    if (!configuration.expressiveCommands.empty())
        members["Expressive Commands"] = writeIndexedList(configuration.expressiveCommands,
                                                          [](ExpressiveCommand& c) { return c.toJson(); });
    members["Vistrel Configuration"] = writeVistrelConfiguration(configuration.vistrelConfiguration);
    members["Configuration Comments"] = configuration.configurationComments;
    nlohmann::json images = writeImages(configuration);
    if (!images.is_null())
        members["Images"] = std::move(images);
    nlohmann::json document;
    document["Tovenal Configuration"] = std::move(members);
    return document;
}

// Writes the same members as the tree without "Last Saved Date", each optional one under the same
// condition.
void writeKeyPadConfigurationText(JsonTextWriter& writer, KeyPadConfiguration& configuration) {
    configuration.JsonVersion = static_cast<int>(kKeypadJsonVersion);
    configuration.recountDefinedKeys();
    writer.beginObject();
    writer.beginMember("Tovenal Configuration");
    writer.member("Configuration Comments", configuration.configurationComments);
    writer.member("Disable Includes", configuration.disableIncludes);
    if (!configuration.expressiveCommands.empty()) {
        writer.key("Expressive Commands");
        writeIndexedListText(
            writer, configuration.expressiveCommands,
            [](JsonTextWriter& itemWriter, ExpressiveCommand& c) { c.writeText(itemWriter); });
    }
    if (!configuration.formulas.items.empty()) {
        writer.key("FORMULAS");
        writeIndexedListText(writer, configuration.formulas.items,
                             [](JsonTextWriter& itemWriter, Formula& f) { f.writeText(itemWriter); });
    }
    const std::vector<const ImageReference*> images = usedImages(configuration);
    if (!images.empty()) {
        writer.key("Images");
        writeIndexedListText(writer, images, [](JsonTextWriter& itemWriter, const ImageReference* image) {
            writeImageReferenceText(itemWriter, *image, true);
        });
    }
    if (!configuration.includeFiles.empty()) {
        writer.key("Include Files");
        writeIndexedListText(
            writer, configuration.includeFiles,
            [](JsonTextWriter& itemWriter, const std::string& name) { itemWriter.value(name); });
    }
    writer.member("Json Version", static_cast<int>(kKeypadJsonVersion));
    writer.key("Tovenal Version");
    VersionInfo().writeText(writer);
    writeUnitsText(writer, configuration);
    if (!configuration.virtualDeviceLayouts.empty()) {
        writer.key("Virtual Device Layouts");
        writeIndexedListText(writer, configuration.virtualDeviceLayouts, writeVirtualDeviceLayoutText);
    }
    writer.key("Vistrel Configuration");
    writeVistrelConfigurationText(writer, configuration.vistrelConfiguration);
    writer.endObject();
    writer.endObject();
}

// The library serializer is used directly so the text can be reserved before the dump. The replace
// handler substitutes invalid UTF-8 instead of letting strict throw; the dump is pretty with
// non-ASCII characters left as they are.
std::string configurationDocumentText(const nlohmann::json& document, bool replaceInvalidText,
                                      std::size_t expectedSize) {
    const auto handler = replaceInvalidText ? nlohmann::json::error_handler_t::replace
                                            : nlohmann::json::error_handler_t::strict;
    // The library's dump, into a text that has its room from the start.
    std::string text;
    text.reserve(expectedSize);
    nlohmann::detail::serializer<nlohmann::json> serializer(nlohmann::detail::output_adapter<char>(text), ' ',
                                                            handler);
    serializer.dump(document, true, false, kIndent);
    return text;
}

std::string keyPadConfigurationText(KeyPadConfiguration& configuration, std::size_t expectedSize) {
    // Without a size hint the room is the last snapshot plus a margin: a 50000-byte snapshot
    // reserves 54096 bytes.
    const std::size_t room = expectedSize != 0 ? expectedSize : configuration.snapshot.size() + kExtraRoom;
    std::string text;
    text.reserve(room);
    JsonTextWriter writer(text, true);
    writeKeyPadConfigurationText(writer, configuration);
    return text;
}

void retakeKeyPadSnapshot(KeyPadConfiguration& configuration, std::size_t expectedSize) {
    // Cleared first so the new text replaces the old snapshot instead of following it; a hint of 0
    // reserves nothing.
    configuration.snapshot.clear();
    configuration.snapshot.reserve(expectedSize);
    JsonTextWriter writer(configuration.snapshot, true);
    writeKeyPadConfigurationText(writer, configuration);
}
