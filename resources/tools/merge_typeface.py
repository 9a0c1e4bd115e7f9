#!/usr/bin/python3
"""Writes resources/BellotaText-Regular.ttf from the npm package @fontsource/bellota-text.

The package ships the regular weight of Bellota Text only as subsets (latin, latin-ext, cyrillic,
vietnamese), each a cut of one font: a glyph name means the same outline and advance in every
subset that holds it, and no character maps to two glyphs (both checked here). This puts every
glyph and character of the subsets into one TrueType font, the latin subset first so its glyphs
keep their order. The layout tables (GDEF, GPOS, GSUB) stay the latin subset's: JUCE reads none
of them (its kerning comes from a 'kern' table, which no subset has).

Run by hand with Debian's fontTools, and commit the output:
    cd /tmp && npm pack @fontsource/bellota-text && tar xzf fontsource-bellota-text-*.tgz
    /usr/bin/python3 resources/tools/merge_typeface.py /tmp/package
"""

import os
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

SUBSETS = ["latin", "latin-ext", "cyrillic", "vietnamese"]
OUTPUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "BellotaText-Regular.ttf"))


def drawing(font, name):
    pen = DecomposingRecordingPen(font.getGlyphSet())
    font.getGlyphSet()[name].draw(pen)
    return pen.value


def main(package):
    fonts = [TTFont(os.path.join(package, "files", f"bellota-text-{subset}-400-normal.woff")) for subset in SUBSETS]
    merged = fonts[0]
    merged.flavor = None
    glyf, hmtx = merged["glyf"], merged["hmtx"]
    order = list(merged.getGlyphOrder())
    characters = dict(merged.getBestCmap())

    for font in fonts[1:]:
        for name in font.getGlyphOrder():
            if name in glyf:
                if drawing(font, name) != drawing(merged, name) or font["hmtx"][name] != hmtx[name]:
                    sys.exit(f"glyph {name} differs between subsets")
                continue
            glyf[name] = font["glyf"][name]
            hmtx[name] = font["hmtx"][name]
            order.append(name)

        for code, name in font.getBestCmap().items():
            if characters.setdefault(code, name) != name:
                sys.exit(f"U+{code:04X} maps to {characters[code]} and {name}")

    merged.setGlyphOrder(order)
    glyf.glyphOrder = order
    for table in merged["cmap"].tables:
        if table.isUnicode():
            table.cmap = dict(characters)

    os2 = merged["OS/2"]
    os2.recalcUnicodeRanges(merged)
    os2.usFirstCharIndex = min(characters)
    os2.usLastCharIndex = min(max(characters), 0xFFFF)
    merged.save(OUTPUT)
    print(f"{OUTPUT}: {len(order)} glyphs, {len(characters)} characters")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
