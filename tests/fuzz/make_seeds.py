#!/usr/bin/env python3
"""Writes the seed corpus of graphics_fuzz into corpus/: a few call sequences that reach every
family of calls in a mode of each adapter. Run again after changing the input format."""
import os
import struct

def i16(*vals):
    return b"".join(struct.pack("<h", v) for v in vals)

def text(s):
    b = s.encode("latin-1")
    return bytes([len(b)]) + b

OPEN, OPEN_VALID, CLOSE, ERROR, COLOUR, BACK, LINE, RECT, PEN, FONT, FONT_VALID, DRAWTEXT, \
    SAVE_RESTORE, KEEP, PUT_KEPT, PAUSE, ADVANCE, CLEAR, TEXTSCREEN, CURSOR, CONSOLE, INTENSITY, \
    REGISTER, PIXEL = range(24)

def op(code, payload=b""):
    return bytes([code]) + payload

# Installed adapters: 0 None, 1 CGA, 2 EGA, 3 EGA64, 4 Hercules, 5 VGA, 6 MCGA.
SEEDS = {
    "ega_lines": bytes([2, 0x80]) + op(OPEN_VALID, b"\x03") + op(COLOUR, i16(14))
    + op(LINE, i16(0, 0, 639, 349)) + op(LINE, i16(-100, 50, 900, 60)) + op(RECT, i16(10, 10, 630, 340))
    + op(PAUSE, i16(4000, 0)),
    "cga_save_restore": bytes([1, 0]) + op(OPEN_VALID, b"\x01") + op(LINE, i16(0, 0, 319, 199))
    + op(SAVE_RESTORE, i16(140, 70, 160, 90) + i16(3) + i16(0, 0, 319, 199) + i16(5, 5, 1))
    + op(SAVE_RESTORE, i16(-5, -5, 330, 210) + i16(1) + i16(0, 199, 319, 0) + i16(-3, -3, 0)),
    "hercules_text": bytes([4, 0]) + op(OPEN_VALID, b"\x05") + op(FONT_VALID, b"\x01\x03")
    + op(PEN, i16(0, 50)) + op(DRAWTEXT, text("     LINTAR           "))
    + op(FONT_VALID, b"\x00\x00") + op(DRAWTEXT, text("(C) \x01\xff\x7f\x00 bytes")),
    "vga_modes": bytes([5, 0x80]) + op(OPEN_VALID, b"\x06") + op(KEEP, i16(0, 0, 63, 47))
    + op(OPEN_VALID, b"\x03") + op(PUT_KEPT, i16(600, 330, 0)) + op(OPEN_VALID, b"\x07")
    + op(PUT_KEPT, i16(-10, -10, 4)) + op(CLOSE) + op(PUT_KEPT, i16(0, 0, 0)),
    "console": bytes([2, 0]) + op(OPEN_VALID, b"\x03") + op(CURSOR, i16(1, 25))
    + op(INTENSITY, b"\x01") + op(CONSOLE, text("SORRY, ABORTED DUE TO INSTABILITY."))
    + op(CONSOLE, text("x" * 100)) + op(TEXTSCREEN, i16(2)) + op(CLEAR) + op(CONSOLE, text("text mode")),
    # A block kept in a 16-colour mode and put back in a 4-colour one: its indices must be masked.
    "block_across_modes": bytes([2, 0]) + op(OPEN_VALID, b"\x03") + op(COLOUR, i16(15))
    + op(LINE, i16(0, 0, 100, 0)) + op(KEEP, i16(0, 0, 100, 0)) + op(OPEN_VALID, b"\x01")
    + op(PUT_KEPT, i16(0, 0, 0)),
    "failures": bytes([0, 0x0f]) + op(OPEN, i16(0, 0)) + op(ERROR) + op(OPEN, i16(3, 7)) + op(ERROR)
    + op(REGISTER, b"\x01") + op(LINE, i16(1, 1, 2, 2)) + op(FONT, i16(9, 1, 99)) + op(DRAWTEXT, text("abc"))
    + op(PIXEL, i16(5, 5)) + op(ADVANCE, i16(-5, -1) + b"\x00"),
}

here = os.path.dirname(os.path.abspath(__file__))
os.makedirs(os.path.join(here, "corpus"), exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(here, "corpus", name), "wb") as f:
        f.write(data)
