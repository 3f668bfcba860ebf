#!/usr/bin/env python3
"""Checks the includes of src/ against the rules in src/include_rules.txt.

Every "folder/file.h" that a file of src/ includes, and every <folder/file.h> whose
folder is one of src/, must be in its own folder or in one that the rules let its folder
include (other <...> includes are the system's: <sys/stat.h>, <ncursesw/curses.h>); every
folder needs a row, and the rules must have no cycle. Prints each breach as
"file:line: includes folder/file.h, but ..." and exits 1. The build runs it before it
compiles anything, and the test command runs its own tests.
"""
import pathlib
import re
import sys

# The folder and the whole name of a quoted include with a folder, or of an angled one.
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"(([^"/]+)/[^"]*)"|<(([^>/]+)/[^>]*)>)', re.M)


def read_rules(path):
    rules, problems = {}, []
    for number, line in enumerate(path.read_text().splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        folder, sep, allowed = line.partition(":")
        folder = folder.strip()
        if not sep or not folder:
            problems.append(f"{path}:{number}: not a rule: {line}")
        elif folder in rules:
            problems.append(f"{path}:{number}: a second row for {folder}")
        else:
            rules[folder] = set(allowed.split())
    return rules, problems


def cycles(rules):
    problems, state = [], {}

    def visit(folder, trail):
        if state.get(folder) == "done":
            return
        if state.get(folder) == "open":
            loop = trail[trail.index(folder):] + [folder]
            problems.append("the rules have a cycle: " + " -> ".join(loop))
            return
        state[folder] = "open"
        for other in sorted(rules.get(folder, ())):
            visit(other, trail + [folder])
        state[folder] = "done"

    for folder in sorted(rules):
        visit(folder, [])
    return problems


def check(src):
    rules_file = src / "include_rules.txt"
    if not rules_file.is_file():
        return [f"{rules_file}: missing"]
    rules, problems = read_rules(rules_file)
    for folder, allowed in sorted(rules.items()):
        for other in sorted(allowed - set(rules)):
            problems.append(f"{rules_file}: {folder} may include {other}, which has no row")
    problems += cycles(rules)
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        folder = path.relative_to(src).parts[0]
        if folder not in rules:
            problems.append(f"{path}: its folder {folder} has no row in {rules_file}")
            continue
        text = path.read_text(errors="replace")
        for included in INCLUDE.finditer(text):
            if included.group(1) is not None:
                name, target = included.group(1), included.group(2)
            else:
                name, target = included.group(3), included.group(4)
                if not (src / target).is_dir() and target not in rules:
                    continue
            if target != folder and target not in rules[folder]:
                line = text.count("\n", 0, included.start()) + 1
                problems.append(f"{path}:{line}: includes {name},"
                                f" but {folder} may not include {target}")
    return problems


def main(argv):
    src = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    problems = check(src)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"includes of {src} keep the rules")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
