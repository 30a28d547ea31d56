"""The commands the manual shows as examples: fenced code blocks in docs/*.md whose info string is
'sh example'. Each line is one command; a comment '# exit N' at its end says the exit code it
ends with (0 when none is said); other comments are for the reader.

Usage:
    for ex in read_examples(['docs/player.md']):
        print(ex.file, ex.line, ex.command, ex.exit_code, ex.comment)
"""

import re

FENCE = re.compile(r'^```(.*)$')
EXIT = re.compile(r'\bexit (\d+)\b')


class Example:
    def __init__(self, file, line, command, comment):
        self.file = file
        self.line = line
        self.command = command   # as a shell reads it
        self.comment = comment   # the reader's note, without '#'
        m = EXIT.search(comment)
        self.exit_code = int(m.group(1)) if m else 0

    def program(self):
        return self.command.split()[0]


def split_comment(line):
    """The command and its trailing comment: the first ' #' outside quotes."""
    quote = None
    for i, c in enumerate(line):
        if quote:
            if c == quote:
                quote = None
        elif c in '"\'':
            quote = c
        elif c == '#' and (i == 0 or line[i - 1] == ' '):
            return line[:i].rstrip(), line[i + 1:].strip()
    return line.rstrip(), ''


def read_examples(paths):
    examples = []
    for path in paths:
        inside = False
        for n, line in enumerate(open(path, encoding='utf-8'), 1):
            line = line.rstrip('\n')
            m = FENCE.match(line)
            if m:
                if inside:
                    inside = False
                else:
                    inside = m.group(1).split() == ['sh', 'example']
                continue
            if inside and line.strip():
                command, comment = split_comment(line)
                if command:
                    examples.append(Example(path, n, command, comment))
    return examples


if __name__ == '__main__':
    # One line per example: FILE:LINE, a tab, the exit code, a tab, the command.
    import sys
    for ex in read_examples(sys.argv[1:]):
        print('%s:%d\t%d\t%s' % (ex.file, ex.line, ex.exit_code, ex.command))
