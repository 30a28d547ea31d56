#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/: for each target a few
inputs that reach every family of its calls. Run again after changing an input format; inputs
kept from findings (names not listed here) are left as they are."""
import os
import struct


def i16(*vals):
    return b"".join(struct.pack("<h", v) for v in vals)


def u16(*vals):
    return b"".join(struct.pack("<H", v) for v in vals)


def i32(*vals):
    return b"".join(struct.pack("<i", v) for v in vals)


def text(b):
    if isinstance(b, str):
        b = b.encode("latin-1")
    return bytes([len(b)]) + b


def op(code, payload=b""):
    return bytes([code]) + payload


# --- graphics_fuzz: byte 0 the installed adapter, byte 1 the rejections, then calls ---------------
OPEN, OPEN_VALID, CLOSE, ERROR, COLOUR, BACK, LINE, RECT, PEN, FONT, FONT_VALID, DRAWTEXT, \
    SAVE_RESTORE, KEEP, PUT_KEPT, PAUSE, ADVANCE, CLEAR, TEXTSCREEN, CURSOR, CONSOLE, INTENSITY, \
    REGISTER, PIXEL = range(24)

# Installed adapters: 0 None, 1 CGA, 2 EGA, 3 EGA64, 4 Hercules, 5 VGA, 6 MCGA.
GRAPHICS = {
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

# --- trace_line_fuzz: op, argument count, result count, text position, time, 6 args, 2 results,
# then the text -------------------------------------------------------------------------------------
DRAWTEXT_OP, CONSOLELINE_OP, SCENE_OP, OPENGRAPHICS_OP, PAUSE_OP, SAVEIMAGE_OP, EXIT_OP = range(7)


def record(op_, args, rets, text_at, t, payload):
    a = list(args) + [0] * (6 - len(args))
    r = list(rets) + [0] * (2 - len(rets))
    return bytes([op_, len(args), len(rets), text_at & 0xFF]) + i32(t) + i32(*a[:6]) + i32(*r) + payload


TRACE_LINE = {
    "draw_text": record(DRAWTEXT_OP, [], [], 0, 0, b"   Kelmor  Software   "),
    "every_byte_class": record(CONSOLELINE_OP, [], [], 0, 9, bytes(range(0, 32)) + b'"\\\x7f\x80\xc3\xa9\xff'),
    "scene_title_after_number": record(SCENE_OP, [3], [], 1, 41, "Enlarging a région".encode("utf-8")),
    "open_graphics": record(OPENGRAPHICS_OP, [0, 0], [3, 1], -1, 0, b""),
    "text_past_the_numbers": record(SAVEIMAGE_OP, [150, 80, 190], [1, 2], 9, 9500, b"\n\t"),
    "too_many_of_everything": bytes([PAUSE_OP, 7, 3, 2]) + i32(2147483647) + i32(-2147483648, -1, 0, 1, 2147483647, 5)
    + i32(-7, 7) + b"x",
    "exit": record(EXIT_OP, [143], [], -1, 28000, b""),
}

# --- gif_recorder_fuzz: adapter, scale, then steps ------------------------------------------------
G_OPEN, G_CLOSE, G_LINE, G_BACK, G_CONSOLE, G_SHORT, G_LONG, G_RECT = range(8)
# Modes by index: 0 CGA 320x200, 1 CGA 640x200, 2 EGA, 3 EGA64, 4 Hercules, 5 VGA, 6 MCGA, 7 detect.


def line(colour, x1, y1, x2, y2):
    return op(G_LINE, i16(colour, x1, y1, x2, y2))


GIF_RECORDER = {
    "ega_pauses_and_glide": bytes([2, 1]) + op(G_OPEN, b"\x02") + line(14, 0, 0, 639, 349)
    + op(G_LONG, u16(4000)) + b"".join(line(15, 10 * k, 10, 10 * k + 40, 50) + op(G_SHORT, b"\x0f\x00")
                                       for k in range(12))
    + op(G_LONG, u16(2000)) + op(G_CLOSE) + op(G_CONSOLE, text("done")) + op(G_LONG, u16(500)),
    # Modes and palettes that change: frames with tables of their own.
    "cga_palettes": bytes([1, 1]) + op(G_OPEN, b"\x00") + line(3, 0, 0, 319, 199) + op(G_LONG, u16(300))
    + op(G_BACK, i16(1)) + op(G_LONG, u16(300)) + op(G_OPEN, b"\x01") + line(1, 0, 199, 639, 0)
    + op(G_LONG, u16(300)) + op(G_OPEN, b"\x00") + op(G_SHORT, b"\x05\x01") + op(G_LONG, u16(40)),
    "hercules_scale_2": bytes([4, 1]) + op(G_OPEN, b"\x04") + op(G_RECT, i16(5, 5, 714, 342))
    + op(G_SHORT, b"\x13\x01") + line(1, 0, 0, 719, 347) + op(G_SHORT, b"\x01\x00") + op(G_LONG, u16(1000)),
    # Changes closer together than a frame may last, and a run shorter than one frame.
    "changes_under_20ms": bytes([2, 0]) + op(G_OPEN, b"\x02") + b"".join(
        line(k, k, 0, k, 349) + op(G_SHORT, bytes([k % 25, k & 1])) for k in range(1, 16)),
    "nothing_but_text": bytes([0, 0]) + op(G_CONSOLE, text("no adapter")) + op(G_SHORT, b"\x07\x01"),
}

# --- terminal_encoders_fuzz: palette, picture, then encoder steps ---------------------------------
T_BLOCKS, T_SIXEL, T_KITTY, T_PATCH = range(4)
EGA = bytes([0, 0, 0, 0, 0, 170, 0, 170, 0, 0, 170, 170, 170, 0, 0, 170, 0, 170, 170, 85, 0, 170, 170, 170,
             85, 85, 85, 85, 85, 255, 85, 255, 85, 85, 255, 255, 255, 85, 85, 255, 85, 255, 255, 255, 85,
             255, 255, 255])


def picture(palette_choice, colours, w, h, fill):
    return bytes([palette_choice]) + colours + bytes([w - 1, h - 1]) + text(fill)


TERMINAL_ENCODERS = {
    "ega_every_encoder": picture(2, EGA, 64, 40, bytes([0, 0, 0, 15, 0, 0, 4, 0, 0, 0, 0, 14, 0]))
    + op(T_BLOCKS, bytes([1, 39, 19, 5, 2])) + op(T_BLOCKS, bytes([1, 39, 19, 5, 2]))
    + op(T_SIXEL, i16(0, 0, 64, 40)) + op(T_KITTY, b"\x09") + op(T_PATCH, i16(3, 4, 20, 10) + b"\x09"),
    "shapes_and_shrinking": picture(1, bytes([0, 0, 0, 85, 255, 255, 255, 85, 255, 255, 255, 255]), 200, 150,
                                    bytes([0, 1, 0, 0, 2, 3]))
    + op(T_BLOCKS, bytes([0, 30, 10, 0, 0])) + op(T_BLOCKS, bytes([2, 30, 10, 0, 0]))
    + op(T_BLOCKS, bytes([2, 119, 49, 0, 0])),
    "one_pixel": picture(0, bytes([0, 0, 0, 51, 255, 51]), 1, 1, b"\x01")
    + op(T_BLOCKS, bytes([1, 0, 0, 200, 100])) + op(T_SIXEL, i16(-1, 0, 5, 5)) + op(T_KITTY, b"\x00")
    + op(T_PATCH, i16(0, 0, 1, 1) + b"\x01"),
    "sixel_bands": picture(2, EGA, 33, 17, bytes(range(16))) + op(T_SIXEL, i16(1, 2, 31, 13))
    + op(T_SIXEL, i16(30, 15, 100, 100)),
}

# --- options_fuzz: arguments separated by zero bytes ----------------------------------------------


def argv(*args):
    return b"\0".join(a.encode("utf-8") for a in args)


OPTIONS = {
    "outputs": argv("--adapter", "cga", "--trace", "t.jsonl", "--record", "r.gif", "--record-scale", "2",
                    "--snapshots", "shots"),
    "equals_and_numbers": argv("--speed=2.5", "--cursor-delay", "015", "--window-scale=3", "--heap-limit", "100"),
    "repeated_rejections": argv("--reject-driver", "CGA", "--reject-driver", "Herc", "--headless"),
    "player": argv("--start-at", "41.5s", "--loop", "--keys", "right right enter", "--explore"),
    "terminal": argv("--terminal", "sixel", "--phosphor", "amber", "--fullscreen"),
    "help": argv("--help"),
    "version": argv("--version"),
    "errors": argv("--bogus", "--adapter", "--trace", "--headless", "-x", ""),
}

TARGETS = {
    "graphics": GRAPHICS,
    "trace_line": TRACE_LINE,
    "gif_recorder": GIF_RECORDER,
    "terminal_encoders": TERMINAL_ENCODERS,
    "options": OPTIONS,
}

here = os.path.dirname(os.path.abspath(__file__))
for target, seeds in TARGETS.items():
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
