#!/usr/bin/env python3
"""The functions of the page's module that can be on the stack while the player sleeps.

    asyncify_only.py PROBE.wat PROBE.js REMOVE.json OUT.json

PROBE.wat is the text (wasm-dis) of the module linked as the page is, with Asyncify and
REMOVE.json, keeping the functions' names, and PROBE.js the JavaScript linked with it (which
says what each import is); OUT.json lists, for -sASYNCIFY_ONLY, every function
that can reach the page's sleep, and only those are instrumented.

Asyncify by itself takes every indirect call for one that may sleep, and with C++ exceptions
lowered to JavaScript every call that can throw is one (invoke_*): most of the module would be
instrumented. Here each call is followed to where it can go:
  - a direct call to its function;
  - an invoke_* whose function pointer is a constant to that entry of the table (a direct call
    that may throw, the usual case);
  - call_indirect, and an invoke_* with a computed pointer, to every function in the table of
    that type (WebAssembly checks it at the call).
A function can sleep when it calls the sleep or a function that can. REMOVE.json (code known
never to wait, with its shell-style patterns) stays an assumption as before: those functions are
taken for never sleeping, whatever they call. Everything else follows from the module, so a new
way to a wait is found at the next build.
"""
import collections
import fnmatch
import json
import re
import sys

# The imports that suspend, by their JavaScript names: the page's EM_ASYNC_JS sleep, Emscripten's
# own sleep, and the file sync, which Emscripten's library may suspend in.
SLEEPS = ("__asyncjs__*", "_emscripten_sleep", "_fd_sync")
LETTER = {"i32": "i", "i64": "j", "f32": "f", "f64": "d"}


def unescape(name):
    # Binaryen writes the names' special characters as \XX.
    return re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), name)


def signature(params, result):
    return "".join(LETTER[p] for p in params) + ">" + (LETTER[result] if result else "v")


def invoke_signature(name):
    # invoke_vii(pointer, a, b) calls a function taking (i32, i32) and returning nothing.
    letters = name[len("invoke_"):]
    return letters[1:] + ">" + letters[0]


def read_module(lines):
    types, funcs, imports, table = {}, {}, {}, {}
    calls = collections.defaultdict(set)      # function -> functions it can call
    typed_calls = collections.defaultdict(set)  # function -> signatures it calls through the table
    current, pending_invoke = None, None
    for line in lines:
        m = re.match(r" \(type \$(\S+) \(func(.*)\)\)$", line)
        if m:
            params = " ".join(re.findall(r"\(param ([^)]*)\)", m.group(2))).split()
            result = re.findall(r"\(result ([^)]*)\)", m.group(2))
            types[m.group(1)] = signature(params, result[0] if result else None)
            continue
        m = re.match(r' \(import "[^"]*" "([^"]*)" \(func \$(\S+)', line)
        if m:
            imports[m.group(2)] = m.group(1)
            continue
        m = re.match(r" \(func \$(\S+)(.*)$", line)
        if m:
            current = m.group(1)
            params = re.findall(r"\(param (?:\$\S+ )?([a-z0-9]+)\)", m.group(2))
            result = re.findall(r"\(result ([a-z0-9]+)\)", m.group(2))
            funcs[current] = signature(params, result[0] if result else None)
            continue
        if line.startswith(" (elem"):
            m = re.match(r" \(elem (?:\$\S+ )?\(i32\.const (\d+)\)(.*)$", line)
            if not m:
                sys.exit("asyncify_only.py: a table segment without a constant offset: " + line[:80])
            for k, name in enumerate(re.findall(r"\$(\S+?)(?=[ )])", m.group(2))):
                table[int(m.group(1)) + k] = name
            current = None
            continue
        if line.startswith(" ("):
            current = None
            continue
        if current is None:
            continue
        if pending_invoke is not None:
            # The invoke's first operand, on the line after the call: its function pointer.
            m = re.match(r"\s*\(i32\.const (\d+)\)", line)
            calls[current].add(("entry", int(m.group(1))) if m else ("any", pending_invoke))
            pending_invoke = None
        for callee in re.findall(r"\((?:return_)?call \$([^\s)]+)", line):
            base = callee.split("$")[-1]  # legalimport$invoke_... for those with i64 arguments
            if callee in imports and base.startswith("invoke_"):
                if line.rstrip().endswith(callee):
                    pending_invoke = base
                else:
                    calls[current].add(("any", base))
            else:
                calls[current].add(("func", callee))
        for t in re.findall(r"\((?:return_)?call_indirect (?:\$\S+ )?\(type \$(\S+?)\)", line):
            typed_calls[current].add(types[t])
    return funcs, imports, table, calls, typed_calls


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    lines = open(sys.argv[1]).read().split("\n")
    remove = json.load(open(sys.argv[3]))
    # The module's imports, as the JavaScript hands them over (their names in the module are
    # shortened): "x":__asyncjs__page_sleep.
    js_names = dict(re.findall(r'"(\w+)":\s*(\w+)', open(sys.argv[2]).read()))
    funcs, imports, table, calls, typed_calls = read_module(lines)

    in_table = collections.defaultdict(set)
    for name in table.values():
        if name in funcs:
            in_table[funcs[name]].add(name)
    callers = collections.defaultdict(set)
    for f, targets in calls.items():
        for kind, what in targets:
            if kind == "func":
                callers[what].add(f)
            elif kind == "entry":
                if what in table:
                    callers[table[what]].add(f)
            else:
                for t in in_table[invoke_signature(what)]:
                    callers[t].add(f)
    for f, sigs in typed_calls.items():
        for s in sigs:
            for t in in_table[s]:
                callers[t].add(f)

    def never_waits(f):
        name = unescape(f)
        return any(fnmatch.fnmatchcase(name, p) for p in remove)

    sleeps = [n for n, base in imports.items()
              if any(fnmatch.fnmatchcase(js_names.get(base, base), p) for p in SLEEPS)]
    if not sleeps:
        sys.exit("asyncify_only.py: the module imports no sleep: is PROBE.wat the page's module?")
    may_sleep, work = set(), list(sleeps)
    while work:
        x = work.pop()
        for y in callers[x]:
            if y not in may_sleep and y in funcs and not never_waits(y):
                may_sleep.add(y)
                work.append(y)
    if not may_sleep:
        sys.exit("asyncify_only.py: nothing reaches the sleep")
    with open(sys.argv[4], "w") as out:
        json.dump(sorted(unescape(f) for f in may_sleep), out, indent=0)
        out.write("\n")
    print(f"asyncify_only.py: {len(may_sleep)} of {len(funcs)} functions can be on the stack in a sleep",
          file=sys.stderr)


main()
