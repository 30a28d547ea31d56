# Every link of the README and of the manual (docs/*.md) to a file of the project, and to a
# heading in one, leads somewhere: the manual is split into files that others edit and move.
source "$E2E_TOOLS/lib.bash"
root="$E2E_TOOLS/../.."
/usr/bin/python3 - "$root" <<'PY' >"$work/broken" || fail "cannot check the links"
import os, re, sys
root = sys.argv[1]
files = ['README.md'] + ['docs/' + f for f in sorted(os.listdir(os.path.join(root, 'docs'))) if f.endswith('.md')]

def anchors(path):
    # Headings as the project's host names them: lower case, punctuation dropped, spaces to '-'.
    text = open(path, encoding='utf-8').read()
    text = re.sub(r'^```.*?^```', '', text, flags=re.S | re.M)
    return {re.sub(r'[^\w\- ]', '', h.strip().lower()).replace(' ', '-')
            for h in re.findall(r'^#+ (.*)$', text, re.M)}

for f in files:
    text = open(os.path.join(root, f), encoding='utf-8').read()
    for n, line in enumerate(text.split('\n'), 1):
        for target in re.findall(r'\]\(([^)\s]+)\)', line):
            if re.match(r'[a-z]+:', target):
                continue
            path, _, frag = target.partition('#')
            full = os.path.normpath(os.path.join(root, os.path.dirname(f), path)) if path else os.path.join(root, f)
            if not os.path.exists(full):
                print('%s:%d: %s: no such file' % (f, n, target))
            elif frag and full.endswith('.md') and frag not in anchors(full):
                print('%s:%d: %s: no such heading' % (f, n, target))
PY
[[ -s $work/broken ]] && fail "broken links: $(cat "$work/broken")"
finish
