#include "plugin/editor/keypad/ColorPalette.h"

#include "plugin/editor/common/ValueTexts.h"
#include "plugin/model/KeyPadUnit.h"

#include <string>

namespace {

enum class PaletteUseKind { kFont, kKey, kBargraph };

const char* const kBuiltInPaletteColors[] = {"000000", "FFFFFF", "FF0000", "00FF00", "0000FF"};

void countPaletteUse(ColorPalette& palette, const RgbColor& color, PaletteUseKind kind) {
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
            if (line.useBargraph) {
                countPaletteUse(palette, line.bargraph.color, PaletteUseKind::kBargraph);
            }
            for (const LabelSegment& segment : line.segments) {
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

int layerOf(int shift) {
    return shift == 1 ? 1 : 0;
}

// Calls visit(colour) for every font, key and segment colour of the layer that a replace may change.
template <class Visit> void forEachReplaceableColor(KeyPadUnit& keys, int shift, Visit visit) {
    for (int index = 0; index < static_cast<int>(kKeyPadKeyCount); ++index) {
        KeyPadKey& key = keys.key(layerOf(shift), index);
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

const char* colorRank(std::size_t index) {
    return index == 0 ? "Primary" : "Secondary";
}

// " [TRUE]" or " [FALSE]" after the test's summary, as it evaluates now.
std::string conditionText(LogicTest& test, KeyPadKey& key) {
    return describeLogicTest(test) + (test.evaluate(&key.logicDataref) ? " [TRUE]" : " [FALSE]");
}

// Lists the matching colours of a colour set and clears the ticks of the others.
void listSetUses(std::vector<PaletteUse>& uses, KeyPadKey& key, KeyPadColorSet& set, const std::string& from,
                 const char* kind) {
    for (ColorItem& item : set.items) {
        for (std::size_t i = 0; i < item.colors.size(); ++i) {
            RgbColor& color = item.colors[i];
            if (color.toHex() != from) {
                color.selected = false;
                continue;
            }
            uses.push_back(PaletteUse{&color, key.Name.str() + " " + colorRank(i) + " " + kind +
                                                  " Color on Condition " + conditionText(item.test, key)});
        }
    }
}

void listSegmentUses(std::vector<PaletteUse>& uses, KeyPadKey& key, const std::string& from) {
    for (ConditionalLinesItem& item : key.conditionalLabels.items) {
        for (std::size_t l = 0; l < item.lines.size(); ++l) {
            std::vector<LabelSegment>& segments = item.lines[l].segments;
            for (std::size_t s = 0; s < segments.size(); ++s) {
                if (!segments[s].forceColor) {
                    continue;
                }
                ColorList& colors = segments[s].overRideColor;
                for (std::size_t i = 0; i < colors.size(); ++i) {
                    if (colors[i].toHex() != from) {
                        colors[i].selected = false;
                        continue;
                    }
                    uses.push_back(PaletteUse{&colors[i], key.Name.str() + " Line: " + std::to_string(l) +
                                                              " Segment: " + std::to_string(s) + " " +
                                                              colorRank(i) + " Segment Color on Condition " +
                                                              conditionText(item.test, key)});
                }
            }
        }
    }
}

int truncatedComponent(float value) {
    return static_cast<int>(value * 255.0f);
}

} // namespace

bool paletteNeedsRebuild(const ColorPalette& palette, int unit, int shift) {
    return palette.dirty || palette.builtUnit != unit || palette.builtShift != shift;
}

void rebuildPalette(ColorPalette& palette, KeyPadUnit& keys, int unit, int shift) {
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

void notePaletteColor(ColorPalette& palette, const RgbColor& color) {
    if (palette.entries.count(color.toHex()) == 0) {
        palette.dirty = true;
    }
}

void openPaletteReplace(ColorPalette& palette, const RgbColor& from) {
    palette.replaceOpen = true;
    palette.fromColor = from;
    palette.fromColor.selected = false;
}

int replaceTickedColors(KeyPadUnit& keys, int shift, const RgbColor& from, const RgbColor& to) {
    const std::string fromText = from.toHex();
    const std::string toText = to.toHex();
    int changed = 0;
    forEachReplaceableColor(keys, shift, [&](RgbColor& color) {
        if (color.selected && color.toHex() == fromText) {
            color.setHex(toText);
            ++changed;
        }
    });
    return changed;
}

PaletteUses collectPaletteUses(KeyPadUnit& keys, int shift, const RgbColor& from) {
    const std::string fromText = from.toHex();
    PaletteUses uses;
    for (int index = 0; index < static_cast<int>(kKeyPadKeyCount); ++index) {
        KeyPadKey& key = keys.key(layerOf(shift), index);
        listSetUses(uses.fontUses, key, key.fontColors, fromText, "Font");
        listSegmentUses(uses.fontUses, key, fromText);
        listSetUses(uses.keyUses, key, key.keyColors, fromText, "Key");
    }
    return uses;
}

std::array<float, 4> toFloatColor(const RgbColor& color) {
    int red = 0;
    int green = 0;
    int blue = 0;
    color.getRgb(red, green, blue);
    return {static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
            static_cast<float>(blue) / 255.0f, 1.0f};
}

void fromFloatColor(RgbColor& color, const std::array<float, 4>& floats) {
    color.Red = truncatedComponent(floats[0]);
    color.Green = truncatedComponent(floats[1]);
    color.Blue = truncatedComponent(floats[2]);
}
