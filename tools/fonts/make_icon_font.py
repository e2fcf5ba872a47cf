#!/usr/bin/python3
"""Builds the editors' icon font: the few Font Awesome glyphs the editors draw, each reached by
the ASCII character the editors put on their buttons, under a family name of our own."""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Button character -> Font Awesome 4 code point.
ICONS = {
    "X": 0xF0EA,  # clipboard
    "9": 0xF12D,  # eraser
    "-": 0xF1F8,  # trash
    "7": 0xF0C5,  # copy
    ";": 0xF24D,  # clone
    "*": 0xF040,  # pencil
    "J": 0xF09C,  # open lock
    "K": 0xF023,  # closed lock
    "M": 0xF04B,  # play
    "L": 0xF04C,  # pause
    "6": 0xF075,  # comment
}
FAMILY = "Tovenal Icons"


def main(source, target):
    font = TTFont(source)
    cmap = font.getBestCmap()
    missing = [hex(code) for code in ICONS.values() if code not in cmap]
    if missing:
        sys.exit("icon font: %s lacks %s" % (source, ", ".join(missing)))
    glyphs = {char: cmap[code] for char, code in ICONS.items()}

    options = subset.Options()
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.drop_tables += ["FFTM"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(glyphs=list(glyphs.values()))
    subsetter.subset(font)

    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap = {ord(char): glyph for char, glyph in glyphs.items()}
    for record in font["name"].names:
        if record.nameID in (1, 16):
            record.string = FAMILY
        elif record.nameID == 4:
            record.string = FAMILY + " Regular"
        elif record.nameID == 6:
            record.string = FAMILY.replace(" ", "") + "-Regular"
    font.save(target)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
