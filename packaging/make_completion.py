"""Writes a program's shell completions, bash and zsh, from what the program itself prints: the
options of --help with their choices (adapters, terminal kinds, the recording's endings), files
where an option takes a FILE, folders for a DIR, and the scene numbers of --list-scenes for
--start-at. Values that are typed (numbers, formulas, keys) get no candidates.

Usage: python3 make_completion.py PROGRAM-BINARY bash|zsh OUT
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from help_table import read_help, read_scenes  # noqa: E402


def output_of(binary, *args):
    return subprocess.run([binary, *args], check=True, capture_output=True, text=True,
                          stdin=subprocess.DEVNULL).stdout


def endings(option):
    """The file endings an option's choices stand for ('.gif' -> 'gif'), or []."""
    if option.choices and all(c.startswith('.') for c in option.choices):
        return [c[1:] for c in option.choices]
    return []


def bash(program, options, scenes):
    name = '_' + program
    flags = ' '.join(f for o in options for f in o.flags)
    cases = []
    typed = []
    for o in options:
        if not o.value:
            continue
        pattern = '|'.join(o.flags)
        if o.takes_file():
            ext = endings(o)
            if ext:
                cases.append('        %s)\n            _tessolaverdine_files \'%s\'\n            return ;;'
                             % (pattern, '|'.join(ext)))
            else:
                cases.append('        %s)\n            _tessolaverdine_files\n            return ;;' % pattern)
        elif o.takes_directory():
            cases.append('        %s)\n            _tessolaverdine_files -d\n            return ;;' % pattern)
        elif o.choices:
            cases.append('        %s)\n            COMPREPLY=($(compgen -W \'%s\' -- "$cur"))\n            return ;;'
                         % (pattern, ' '.join(o.choices)))
        elif '--start-at' in o.flags:
            cases.append('        %s)\n            COMPREPLY=($(compgen -W \'%s\' -- "$cur"))\n            return ;;'
                         % (pattern, ' '.join(str(n) for n, _ in scenes)))
        else:
            typed.append(pattern)
    if typed:
        cases.append('        %s)\n            return ;;' % '|'.join(typed))
    return '''# bash completion for %(program)s; made at build time from its --help by
# packaging/make_completion.py.

# Files (and the folders on the way to them), or only folders with -d; with endings such as
# 'gif|mp4' only files that end so, in any case. bash-completion's _filedir when it is there.
_tessolaverdine_files()
{
    if declare -F _filedir >/dev/null; then
        _filedir "$@"
        return
    fi
    compopt -o filenames 2>/dev/null
    local IFS=$'\\n'
    if [[ $1 == -d ]]; then
        COMPREPLY=($(compgen -d -- "$cur"))
    elif [[ -n $1 ]]; then
        local extglob
        extglob=$(shopt -p extglob)
        shopt -s extglob
        COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X "!*.@($1|${1^^})" -- "$cur"))
        eval "$extglob"
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

%(name)s()
{
    local cur prev words cword split=false
    if declare -F _init_completion >/dev/null; then
        _init_completion -s || return
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD - 1]}
        if [[ $cur == --*=* ]]; then
            prev=${cur%%%%=*}
            cur=${cur#*=}
            split=true
        fi
    fi

    case $prev in
%(cases)s
    esac
    $split && return

    if [[ $cur == -* || -z $cur ]]; then
        COMPREPLY=($(compgen -W '%(flags)s' -- "$cur"))
    fi
}
complete -F %(name)s %(program)s
''' % {'program': program, 'name': name, 'cases': '\n'.join(cases), 'flags': flags}


def zsh_text(text):
    return text.replace("'", "'\\''").replace('[', '(').replace(']', ')').replace(':', '\\:')


def zsh(program, options, scenes):
    specs = []
    for o in options:
        description = zsh_text(o.entry.text)
        if not o.value:
            if o.flags == ['-h', '--help'] or o.flags == ['--version']:
                specs.append("'(- *)'{%s}'[%s]'" % (','.join(o.flags), description)
                             if len(o.flags) > 1 else "'(- *)%s[%s]'" % (o.flags[0], description))
            else:
                specs.append("'%s[%s]'" % (o.flags[0], description))
            continue
        value = zsh_text(o.value.strip('"'))
        if o.takes_file():
            ext = endings(o)
            action = '_files -g "*.(#i)(%s)(-.)"' % '|'.join(ext) if ext else '_files'
        elif o.takes_directory():
            action = '_directories'
        elif o.choices:
            action = '(%s)' % ' '.join(zsh_text(c) for c in o.choices)
        elif '--start-at' in o.flags:
            action = '((%s))' % ' '.join('%d\\:%s' % (n, zsh_text(t).replace(' ', '\\ ')) for n, t in scenes)
        else:
            action = ' '
        repeat = '*' if 'repeatable' in o.entry.text or 'twice' in o.entry.text else ''
        specs.append("'%s%s=[%s]:%s:%s'" % (repeat, o.flags[0], description, value, action))
    return '#compdef %s\n# zsh completion for %s; made at build time from its --help by\n' \
           '# packaging/make_completion.py.\n\n_arguments -s \\\n  %s\n' % (
               program, program, ' \\\n  '.join(specs))


def main():
    binary, shell, target = sys.argv[1:4]
    program = os.path.basename(binary)
    options = read_help(output_of(binary, '--help')).options()
    scenes = read_scenes(output_of(binary, '--list-scenes'))
    text = bash(program, options, scenes) if shell == 'bash' else zsh(program, options, scenes)
    with open(target, 'w', encoding='utf-8') as f:
        f.write(text)


if __name__ == '__main__':
    main()
