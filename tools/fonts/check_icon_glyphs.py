#!/usr/bin/python3
"""Checks that the icon font has a picture of its own for every icon character the plugin draws.

The characters are collected from the plugin's sources: the glyph of each confirmButton given a
font, the label of each iconButton, and the labels of buttons drawn between PushFont(iconFont) and
PopFont(). Usage: check_icon_glyphs.py FONT SOURCE_FOLDER [STAMP]; exits 1 naming each character
the font lacks, or shares with another character."""
import os
import re
import sys

from fontTools.ttLib import TTFont

SOURCE_SUFFIXES = (".cpp", ".h")
LITERAL = re.compile(r'\s*"((?:[^"\\]|\\.)*)"')


def call_arguments(text, open_paren):
    """The top-level argument texts of the call whose '(' is at open_paren."""
    depth = 0
    arguments = []
    start = open_paren + 1
    position = open_paren
    in_string = False
    while position < len(text):
        char = text[position]
        if in_string:
            if char == "\\":
                position += 1
            elif char == '"':
                in_string = False
        elif char == '"':
            in_string = True
        elif char in "([{":
            depth += 1
        elif char in ")]}":
            depth -= 1
            if depth == 0:
                arguments.append(text[start:position])
                return arguments
        elif char == "," and depth == 1:
            arguments.append(text[start:position])
            start = position + 1
        position += 1
    return arguments


def glyph_of(argument):
    """The icon character a label argument starts with: the literal's text before "##"."""
    match = LITERAL.match(argument)
    if not match:
        return None
    label = match.group(1).split("##")[0]
    return label if len(label) == 1 else None


def line_of(text, position):
    return text.count("\n", 0, position) + 1


def icon_characters(path, text):
    """(character, "path:line") for each icon character the file draws."""
    found = []
    for call in re.finditer(r"\bconfirmButton\s*\(", text):
        arguments = call_arguments(text, call.end() - 1)
        if len(arguments) >= 3 and arguments[2].strip() not in ("nullptr", "NULL", "0"):
            glyph = glyph_of(arguments[0])
            if glyph:
                found.append((glyph, "%s:%d" % (path, line_of(text, call.start()))))
    for call in re.finditer(r"\b(?:coloured)?[iI]conButton\s*\(", text):
        arguments = call_arguments(text, call.end() - 1)
        if len(arguments) >= 2:
            glyph = glyph_of(arguments[1])
            if glyph:
                found.append((glyph, "%s:%d" % (path, line_of(text, call.start()))))
    for region in re.finditer(r"PushFont\(\s*iconFont\s*\)(.*?)PopFont\(", text, re.S):
        for button in re.finditer(r"\bButton\s*\(\s*\(?", region.group(1)):
            glyph = glyph_of(region.group(1)[button.end():])
            if glyph:
                position = region.start(1) + button.start()
                found.append((glyph, "%s:%d" % (path, line_of(text, position))))
    return found


def collect(source_folder):
    found = []
    for folder, _, names in os.walk(source_folder):
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as source:
                    found += icon_characters(os.path.relpath(path, source_folder), source.read())
    return found


def main(font_path, source_folder, stamp=None):
    found = collect(source_folder)
    if not found:
        sys.exit("icon glyphs: no icon character found under %s" % source_folder)
    cmap = TTFont(font_path).getBestCmap()
    problems = []
    owners = {}
    for char in sorted({char for char, _ in found}):
        places = ", ".join(place for c, place in found if c == char)
        glyph = cmap.get(ord(char))
        if glyph is None:
            problems.append("%s has no glyph for %r, drawn at %s" % (font_path, char, places))
        elif glyph in owners:
            problems.append("%s draws %r with the picture of %r, drawn at %s" % (font_path, char, owners[glyph], places))
        else:
            owners[glyph] = char
    if problems:
        sys.exit("\n".join(problems))
    print("icon glyphs: %d characters, each with a glyph of its own: %s"
          % (len(owners), " ".join(sorted(owners.values()))))
    if stamp:
        with open(stamp, "w") as out:
            out.write(" ".join(sorted(owners.values())) + "\n")


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(*sys.argv[1:])
