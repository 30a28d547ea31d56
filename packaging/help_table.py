"""The table a program's --help prints, read back as data, so the manual page and the shell
completions are made from the very text the program prints and cannot drift from it.

--help is laid out by host's help text (HelpText): a title line per group ending in ':', then one
entry per option, key or exit code: its names from column 2, its text from column 24 (on the next
line when the names are wider), continued on lines indented to column 24.

Usage:
    table = read_help(open('help.txt').read())
    for group in table.groups: print(group.title, [e.names for e in group.entries])
    for option in table.options(): print(option.flags, option.value, option.choices)
"""

import re
import sys

TEXT_COLUMN = 24


class Entry:
    def __init__(self, names, text):
        self.names = names  # '--adapter KIND', 'Space', '74'
        self.text = text    # the whole text, its lines joined


class Group:
    def __init__(self, title):
        self.title = title  # 'Playing', 'Keys while playing (in the window, ...)', 'Exit codes'
        self.entries = []


class Option:
    """One option of an entry: '--adapter KIND' gives flags ['--adapter'] and value 'KIND'."""

    def __init__(self, entry, group):
        self.entry = entry
        self.group = group
        self.flags = []
        self.value = ''
        for part in entry.names.split(', '):
            flag, _, value = part.partition(' ')
            self.flags.append(flag)
            if value:
                self.value = value
        self.choices = choices_in(entry.text) if self.value else []

    def takes_file(self):
        return self.value == 'FILE'

    def takes_directory(self):
        return self.value == 'DIR'


class Help:
    def __init__(self):
        self.summary = ''     # the first line: what the program shows
        self.usage = ''       # 'Usage: lintarshow [OPTIONS]'
        self.paragraphs = []  # the text between the usage and the first group
        self.groups = []

    def option_groups(self):
        return [g for g in self.groups if g.entries and g.entries[0].names.startswith('-')]

    def options(self):
        return [Option(e, g) for g in self.option_groups() for e in g.entries]

    def group(self, prefix):
        for g in self.groups:
            if g.title.startswith(prefix):
                return g
        raise ValueError('--help has no group "%s..."' % prefix)


# 'cga, ega, ega64, hercules, vga, mcga or none', after a colon, before ' (default', ';' or the end.
CHOICES = re.compile(r':\s((?:[\w./]+, )*[\w./]+ or [\w./]+)(?=\s\(|;|$)')


def choices_in(text):
    m = CHOICES.search(text)
    if not m:
        return []
    words = m.group(1).replace(' or ', ', ').split(', ')
    return words


def read_help(text):
    lines = text.rstrip('\n').split('\n')
    h = Help()
    i = 0
    h.summary = lines[i]
    i += 1
    paragraph = []
    # The preamble: the usage line and the paragraphs up to the first group title.
    while i < len(lines) and not (lines[i] and not lines[i].startswith(' ') and lines[i].endswith(':')):
        line = lines[i]
        if line.startswith('Usage: '):
            h.usage = line
        elif line.strip():
            paragraph.append(line.strip())
        elif paragraph:
            h.paragraphs.append(' '.join(paragraph))
            paragraph = []
        i += 1
    if paragraph:
        h.paragraphs.append(' '.join(paragraph))
    group = None
    for line in lines[i:]:
        if not line.strip():
            continue
        if not line.startswith(' '):
            if not line.endswith(':'):
                raise ValueError('--help: a line that is neither a group title nor an entry: ' + line)
            group = Group(line[:-1])
            h.groups.append(group)
        elif line.startswith(' ' * TEXT_COLUMN):
            if group is None or not group.entries:
                raise ValueError('--help: a continuation before any entry: ' + line)
            e = group.entries[-1]
            e.text = (e.text + ' ' + line.strip()).strip()
        elif line.startswith('  ') and line[2] != ' ':
            m = re.match(r'  (\S.*?)(?:\s{2,}(\S.*))?$', line)
            group.entries.append(Entry(m.group(1), m.group(2) or ''))
        else:
            raise ValueError('--help: a line out of the layout: ' + line)
    return h


def read_scenes(text):
    """--list-scenes: 'N  START  TITLE' per line, as [(N, title)]."""
    scenes = []
    for line in text.strip('\n').split('\n'):
        number, start, title = line.split('  ', 2)
        scenes.append((int(number), title))
    return scenes


if __name__ == '__main__':
    table = read_help(sys.stdin.read())
    for o in table.options():
        print(o.flags, repr(o.value), o.choices)
