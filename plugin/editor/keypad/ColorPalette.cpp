/*
 * Builds and edits the colour palette of one keypad unit's shown layer. rebuildPalette seeds the
 * built-in colours, then counts every font, key, bar-graph and forced segment colour of the
 * layer's keys into entries keyed by hex text. The note functions and paletteNeedsRebuild mark
 * when that map is stale. Replacing starts from a clicked swatch: collectPaletteUses lists the
 * matching colours and unticks the rest, the user ticks uses, and replaceTickedColors rewrites the
 * ticked matches. Colours match by their components from getRgb.
 */
#include "plugin/editor/keypad/ColorPalette.h"

#include "plugin/editor/common/ValueTexts.h"
#include "plugin/model/KeyPadUnit.h"

#include <string>

namespace {

// Which counter of an entry a use increments.
enum class PaletteUseKind { kFont, kKey, kBargraph };

// Seeded into every rebuilt palette with builtInCount 1, so they show even when no key uses them.
const char* const kBuiltInPaletteColors[] = {"000000", "FFFFFF", "FF0000", "00FF00", "0000FF"};

void countPaletteUse(ColorPalette& palette, const RgbColor& color, PaletteUseKind kind) {
    // The first use creates the entry and fixes its colour; later uses with the same text only add
    // counts.
    auto found = palette.entries.find(color.toHex());
    if (found == palette.entries.end()) {
        ColorPaletteEntry entry;
        entry.color = color;
        found = palette.entries.emplace(color.toHex(), entry).first;
    }
    ColorPaletteEntry& entry = found->second;
    switch (kind) {
    case PaletteUseKind::kFont:
        ++entry.fontUses;
        break;
    case PaletteUseKind::kKey:
        ++entry.keyUses;
        break;
    case PaletteUseKind::kBargraph:
        ++entry.bargraphUses;
        break;
    }
}

// Every colour of every item counts, so a dual-colour item adds two uses.
void countColorSet(ColorPalette& palette, const KeyPadColorSet& set, PaletteUseKind kind) {
    for (const ColorItem& item : set.items) {
        for (const RgbColor& color : item.colors) {
            countPaletteUse(palette, color, kind);
        }
    }
}

void countLabelColors(ColorPalette& palette, const KeyPadKeyConditionalLines& labels) {
    for (const ConditionalLinesItem& item : labels.items) {
        for (const LabelLine& line : item.lines) {
            // A bar-graph colour counts only when its line uses the bar graph.
            if (line.useBargraph) {
                countPaletteUse(palette, line.bargraph.color, PaletteUseKind::kBargraph);
            }
            for (const LabelSegment& segment : line.segments) {
                // Segment colours count only when forced, and then as font uses.
                if (!segment.forceColor) {
                    continue;
                }
                for (const RgbColor& color : segment.overRideColor) {
                    countPaletteUse(palette, color, PaletteUseKind::kFont);
                }
            }
        }
    }
}

// Only shift 1 selects layer 1; any other value, 2 or -1 too, shows layer 0.
int layerOf(int shift) {
    return shift == 1 ? 1 : 0;
}

// Calls visit(colour) for every font, key and segment colour of the layer that a replace may change.
template <class Visit> void forEachReplaceableColor(KeyPadUnit& keys, int shift, Visit visit) {
    for (int index = 0; index < static_cast<int>(kKeyPadKeyCount); ++index) {
        KeyPadKey& key = keys.key(layerOf(shift), index);
        // Bar-graph colours are never visited, so a replace cannot change them.
        for (KeyPadColorSet* set : {&key.fontColors, &key.keyColors}) {
            for (ColorItem& item : set->items) {
                for (RgbColor& color : item.colors) {
                    visit(color);
                }
            }
        }
        for (ConditionalLinesItem& item : key.conditionalLabels.items) {
            for (LabelLine& line : item.lines) {
                for (LabelSegment& segment : line.segments) {
                    if (!segment.forceColor) {
                        continue;
                    }
                    for (RgbColor& color : segment.overRideColor) {
                        visit(color);
                    }
                }
            }
        }
    }
}

// Equal colour texts are equal clamped components; comparing those spares formatting.
bool sameColorText(const RgbColor& a, const RgbColor& b) {
    int red = 0;
    int green = 0;
    int blue = 0;
    a.getRgb(red, green, blue);
    int otherRed = 0;
    int otherGreen = 0;
    int otherBlue = 0;
    b.getRgb(otherRed, otherGreen, otherBlue);
    return red == otherRed && green == otherGreen && blue == otherBlue;
}

// Lists the matching colours of a colour set and clears the ticks of the others.
void listSetUses(std::vector<PaletteUse>& uses, KeyPadKey& key, KeyPadColorSet& set, const RgbColor& from,
                 const char* kind) {
    for (ColorItem& item : set.items) {
        for (std::size_t i = 0; i < item.colors.size(); ++i) {
            RgbColor& color = item.colors[i];
            // A non-matching colour loses its tick, so a tick left from an earlier from colour
            // cannot be replaced later.
            if (!sameColorText(color, from)) {
                color.selected = false;
                continue;
            }
            // Pointers into the key's vectors stay valid only while those vectors keep their size,
            // which is why the panel gathers the list again on each draw.
            uses.push_back(PaletteUse{&color, &key, &item.test, kind, static_cast<int>(i), -1, -1});
        }
    }
}

void listSegmentUses(std::vector<PaletteUse>& uses, KeyPadKey& key, const RgbColor& from) {
    for (ConditionalLinesItem& item : key.conditionalLabels.items) {
        for (std::size_t l = 0; l < item.lines.size(); ++l) {
            std::vector<LabelSegment>& segments = item.lines[l].segments;
            for (std::size_t s = 0; s < segments.size(); ++s) {
                if (!segments[s].forceColor) {
                    continue;
                }
                ColorList& colors = segments[s].overRideColor;
                for (std::size_t i = 0; i < colors.size(); ++i) {
                    if (!sameColorText(colors[i], from)) {
                        colors[i].selected = false;
                        continue;
                    }
                    // Line and segment indexes are kept so the label can name them.
                    uses.push_back(PaletteUse{&colors[i], &key, &item.test, "Segment", static_cast<int>(i),
                                              static_cast<int>(l), static_cast<int>(s)});
                }
            }
        }
    }
}

int truncatedComponent(float value) {
    // Truncates rather than rounds: 0.5 gives 127, 1.0 gives 255.
    return static_cast<int>(value * 255.0f);
}

} // namespace

void notePaletteConfiguration(ColorPalette& palette, const void* configuration) {
    // Compared by address only; the pointer is never read through.
    if (palette.builtConfiguration != configuration) {
        palette.builtConfiguration = configuration;
        // Only a change marks it dirty; noting the same configuration again keeps a clean palette
        // clean.
        palette.dirty = true;
    }
}

bool paletteNeedsRebuild(const ColorPalette& palette, int unit, int shift) {
    // Built for unit 0 shift 0 and asked for unit 0 shift 1: due, even when not dirty.
    return palette.dirty || palette.builtUnit != unit || palette.builtShift != shift;
}

void rebuildPalette(ColorPalette& palette, KeyPadUnit& keys, int unit, int shift) {
    // Cleared first so colours no longer used vanish. A used colour whose toHex text equals a
    // built-in text adds its counts to that built-in entry.
    palette.entries.clear();
    for (const char* text : kBuiltInPaletteColors) {
        ColorPaletteEntry entry;
        entry.color.setHex(text);
        entry.builtInCount = 1;
        palette.entries.emplace(text, entry);
    }
    for (int index = 0; index < static_cast<int>(kKeyPadKeyCount); ++index) {
        const KeyPadKey& key = keys.key(layerOf(shift), index);
        countColorSet(palette, key.fontColors, PaletteUseKind::kFont);
        countColorSet(palette, key.keyColors, PaletteUseKind::kKey);
        countLabelColors(palette, key.conditionalLabels);
    }
    palette.dirty = false;
    palette.builtUnit = unit;
    palette.builtShift = shift;
}

// A colour whose text is already an entry leaves dirty as it was.
void notePaletteColor(ColorPalette& palette, const RgbColor& color) {
    if (palette.entries.count(color.toHex()) == 0) {
        palette.dirty = true;
    }
}

void openPaletteReplace(ColorPalette& palette, const RgbColor& from) {
    // Only the from colour is set; toColor keeps its last value.
    palette.replaceOpen = true;
    palette.fromColor = from;
    // The stored copy drops the swatch colour's tick; matching ignores the tick.
    palette.fromColor.selected = false;
}

int replaceTickedColors(KeyPadUnit& keys, int shift, const RgbColor& from, const RgbColor& to) {
    // The to colour is formatted once and applied to each hit with setHex.
    const std::string toText = to.toHex();
    int changed = 0;
    forEachReplaceableColor(keys, shift, [&](RgbColor& color) {
        // Both must hold: a ticked colour that no longer matches from is left alone. The ticks of
        // changed colours stay set.
        if (color.selected && sameColorText(color, from)) {
            color.setHex(toText);
            ++changed;
        }
    });
    return changed;
}

PaletteUses collectPaletteUses(KeyPadUnit& keys, int shift, const RgbColor& from) {
    PaletteUses uses;
    // Within each key, font set colours come before its forced segment colours in the font list.
    for (int index = 0; index < static_cast<int>(kKeyPadKeyCount); ++index) {
        KeyPadKey& key = keys.key(layerOf(shift), index);
        listSetUses(uses.fontUses, key, key.fontColors, from, "Font");
        listSegmentUses(uses.fontUses, key, from);
        listSetUses(uses.keyUses, key, key.keyColors, from, "Key");
    }
    return uses;
}

std::string paletteUseLabel(const PaletteUse& use) {
    std::string label = use.key->Name.str();
    // Segment uses carry a line of 0 or more; other uses omit the line and segment part.
    if (use.line >= 0) {
        label += " Line: " + std::to_string(use.line) + " Segment: " + std::to_string(use.segment);
    }
    label += use.colorIndex == 0 ? " Primary " : " Secondary ";
    label += std::string(use.kind) + " Color on Condition " + describeLogicTest(*use.test);
    // evaluate reads the key's logic dataref now, so the suffix can change from frame to frame.
    return label + (use.test->evaluate(&use.key->logicDataref) ? " [TRUE]" : " [FALSE]");
}

std::array<float, 4> toFloatColor(const RgbColor& color) {
    int red = 0;
    int green = 0;
    int blue = 0;
    color.getRgb(red, green, blue);
    // Alpha is always 1.
    return {static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
            static_cast<float>(blue) / 255.0f, 1.0f};
}

void fromFloatColor(RgbColor& color, const std::array<float, 4>& floats) {
    // Components are assigned directly; the alpha float is ignored.
    color.Red = truncatedComponent(floats[0]);
    color.Green = truncatedComponent(floats[1]);
    color.Blue = truncatedComponent(floats[2]);
}
