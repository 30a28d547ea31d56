"""Makes a program's icons from its own title screen: the first snapshot of a run (the screen as
its first pause begins), shown as on the monitor (the 4:3 picture, each pixel as tall as the mode
makes it), cut to the title's big text with a margin, centred on a black square and scaled down by area
with the strokes brightened so thin lines stay visible at small sizes. Writes
ICONS/SIZExSIZE/apps/PROGRAM.png for the usual sizes and, for the window (which sets the same
icon, host/presenters/window/window_icon.cpp), WINDOW-ICON.bmp at 64x64.

Usage: python3 make_icons.py TITLE.png PROGRAM ICONS-DIR WINDOW-ICON.bmp
"""

import os
import sys

from PIL import Image

SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
WINDOW_SIZE = 64


def monitor_picture(screen):
    """The screen as the 4:3 picture of the window: pixels stretched to their displayed shape."""
    w, h = screen.size
    height = w * 3 // 4
    return screen.resize((w, height), Image.NEAREST)


def lit_square(picture):
    """The square around the title's big text (the pixels of the commonest colour that is not the
    background: small print in another colour is left out), with a margin of a tenth; the whole
    picture when nothing is lit."""
    counts = sorted(c for c in picture.getcolors(1 << 16) if c[1] != (0, 0, 0))
    box = None
    if counts:
        ink = counts[-1][1]
        mask = Image.new('L', picture.size, 0)
        mask.putdata([255 if p == ink else 0 for p in picture.getdata()])
        box = mask.getbbox()
        picture = Image.composite(picture, Image.new('RGB', picture.size, (0, 0, 0)), mask)
    if box is None:
        box = (0, 0) + picture.size
    left, top, right, bottom = box
    side = max(right - left, bottom - top)
    side += side // 5
    cx, cy = (left + right) // 2, (top + bottom) // 2
    square = Image.new('RGB', (side, side), (0, 0, 0))
    square.paste(picture.crop((cx - side // 2, cy - side // 2, cx - side // 2 + side, cy - side // 2 + side)))
    return square


def icon(square, size):
    """Scaled by area; a pixel covered by a fraction of a stroke is lit the more, up to full."""
    small = square.resize((size, size), Image.BOX)
    gain = max(1.0, min(4.0, square.size[0] / size / 3.0))
    return small.point(lambda v: min(255, int(v * gain + 0.5)))


def main():
    title, program, icons_dir, window_icon = sys.argv[1:5]
    square = lit_square(monitor_picture(Image.open(title).convert('RGB')))
    for size in SIZES:
        folder = os.path.join(icons_dir, '%dx%d' % (size, size), 'apps')
        os.makedirs(folder, exist_ok=True)
        icon(square, size).save(os.path.join(folder, program + '.png'), optimize=True)
    icon(square, WINDOW_SIZE).save(window_icon)


if __name__ == '__main__':
    main()
