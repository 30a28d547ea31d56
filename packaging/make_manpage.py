"""Writes a program's manual page (section 6) from what the program itself prints: --help gives
the options, the keys and the exit codes, --list-scenes the scenes, --version the version; the
examples are the manual's own (docs/*.md blocks marked 'sh example', tests/e2e/doc_examples.sh
runs them). Nothing here restates a table, so the page cannot drift from the program.

Usage: python3 make_manpage.py PROGRAM-BINARY OTHER-PROGRAM-NAME OUT.6 DOCS/*.md
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from examples import read_examples  # noqa: E402
from help_table import read_help, read_scenes  # noqa: E402


def output_of(binary, *args):
    return subprocess.run([binary, *args], check=True, capture_output=True, text=True,
                          stdin=subprocess.DEVNULL).stdout


def roff(text):
    """Plain text as roff: backslashes escaped, a hyphen that starts a word or follows one a minus
    sign (options, negative numbers), nothing a line could take for a request."""
    text = text.replace('\\', '\\e')
    text = re.sub(r'(?<![\w\\])-|(?<=\\-)-', r'\\-', text)
    text = text.replace('\u00d7', '\\(mu')
    if text.startswith(('.', "'")):
        text = '\\&' + text
    return text


def bold_names(names):
    """'--adapter KIND' as bold option words and italic values; '-h, --help' likewise."""
    parts = []
    for part in names.split(', '):
        flag, _, value = part.partition(' ')
        piece = '\\fB' + roff(flag) + '\\fR'
        if value:
            piece += ' \\fI' + roff(value) + '\\fR'
        parts.append(piece)
    return ', '.join(parts)


def entries(out, group, names=bold_names):
    for e in group.entries:
        out.append('.TP')
        out.append(names(e.names))
        out.append(roff(e.text))


def main():
    binary, other, target = sys.argv[1], sys.argv[2], sys.argv[3]
    docs = sys.argv[4:]
    program = os.path.basename(binary)
    table = read_help(output_of(binary, '--help'))
    scenes = read_scenes(output_of(binary, '--list-scenes'))
    version = output_of(binary, '--version').split()[-1]
    examples = [e for e in read_examples(docs) if e.program() == program]

    summary = table.summary.rstrip('.')
    summary = summary[0].lower() + summary[1:]
    out = [
        '.\\" Made at build time by packaging/make_manpage.py from the program\'s --help.',
        '.TH %s 6 "" "tessolaverdine %s" "Games"' % (program.upper(), version),
        '.SH NAME',
        '%s \\- %s' % (program, roff(summary)),
        '.SH SYNOPSIS',
        '.B %s' % program,
        '[\\fIOPTIONS\\fR]',
        '.SH DESCRIPTION',
    ]
    for p in table.paragraphs:
        out.append(roff(p))
        out.append('.PP')
    out.pop()
    out.append('.SH OPTIONS')
    for g in table.option_groups():
        out.append('.SS %s' % roff(g.title))
        entries(out, g)
    out.append('.SH KEYS')
    for g in table.groups:
        if g.title.startswith('Keys'):
            out.append('.SS %s' % roff(g.title))
            entries(out, g, lambda names: '\\fB' + roff(names) + '\\fR')
    out.append('.SH SCENES')
    out.append('The scenes of the script, for \\fB\\-\\-start\\-at\\fR \\fIN\\fR and '
               '\\fB\\-\\-list\\-scenes\\fR:')
    for number, title in scenes:
        out.append('.TP')
        out.append('.B %d' % number)
        out.append(roff(title))
    out.append('.SH EXIT STATUS')
    entries(out, table.group('Exit codes'), lambda names: '\\fB' + roff(names) + '\\fR')
    out += [
        '.SH ENVIRONMENT',
        '.TP',
        '.BR DISPLAY ", " WAYLAND_DISPLAY',
        'where the window opens; with neither set, the run plays in the terminal when standard '
        'output is one, else headless.',
        '.TP',
        '.B SDL_VIDEODRIVER',
        'the video driver of the window\'s library.',
        '.TP',
        '.B DEMO_TERMINAL_SYMBOLS',
        '\\fBhalf\\fR, \\fBquadrants\\fR or \\fBsextants\\fR: the block symbols of a terminal '
        'without pictures.',
        '.SH FILES',
        '.TP',
        '.I /usr/lib/tessolaverdine/',
        'the modules a run opens only when it needs them: \\fBwindow_presenter.so\\fR (the window, '
        'SDL2), \\fBmp4_stream.so\\fR (MP4, FFmpeg), \\fBwebm_stream.so\\fR (WebM, libvpx), '
        '\\fBpicture_codecs.so\\fR (PNG), '
        '\\fBformula_engine.so\\fR (formulas). A run that needs a module whose libraries are '
        'missing says so in one line.',
        '.TP',
        '.I /usr/share/tessolaverdine/web/',
        'the page: both programs in a browser, from any static file server.',
    ]
    if examples:
        out.append('.SH EXAMPLES')
        for e in examples:
            out.append('.TP')
            out.append('\\fB' + roff(e.command) + '\\fR')
            note = e.comment[0].upper() + e.comment[1:] if e.comment else 'Exits 0'
            out.append(roff(note if note.endswith(('.', '?', '!')) else note + '.'))
    out += [
        '.SH SEE ALSO',
        '.BR %s (6)' % other,
        '.PP',
        'The whole manual: \\fI/usr/share/doc/tessolaverdine/README.md\\fR and the files of '
        '\\fI/usr/share/doc/tessolaverdine/docs/\\fR.',
    ]
    with open(target, 'w', encoding='utf-8') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
