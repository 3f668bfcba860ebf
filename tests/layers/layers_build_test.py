#!/usr/bin/env python3
"""A forbidden include planted in any folder of src/ stops the build.

Run with the build folder (CMake writes its compile_commands.json). The compiler, with
the flags the build gives a folder's files, finds the headers of the folders the folder's
library links (down to the bottom) and no others; the include check, a step of the build,
names every include of a folder outside the folder's own row, "..." or <...>.
"""
import concurrent.futures
import importlib.util
import json
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SRC = ROOT / "src"
CHECK = ROOT / "scripts" / "check-includes.py"
BUILD = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else ROOT / "build").resolve()


def load_check():
    spec = importlib.util.spec_from_file_location("check_includes", CHECK)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


RULES, PROBLEMS = load_check().read_rules(SRC / "include_rules.txt")


def below(folder):
    """The folders whose headers the folder's library sees: its row, theirs, and so on."""
    seen, todo = set(), list(RULES[folder])
    while todo:
        other = todo.pop()
        if other not in seen:
            seen.add(other)
            todo += RULES[other]
    return seen


def layer_list(name):
    """A list of folders that cmake/layers.cmake sets (set(NAME folder ...))."""
    text = (ROOT / "cmake" / "layers.cmake").read_text()
    found = re.search(rf"^set\({name}((?:\s+[a-z0-9_]+)*)\s*\)", text, re.M)
    assert found, f"cmake/layers.cmake sets no {name}"
    return set(found.group(1).split())


# Folders that only the page's build (emscripten) compiles, and those it leaves out.
WEB_ONLY = layer_list("QUILLORY_WEB_ONLY_LAYERS")
NATIVE_ONLY = layer_list("QUILLORY_NATIVE_ONLY_LAYERS")


def a_header(folder):
    """A header of the folder, or None for a folder of a program alone (its main.cpp)."""
    headers = sorted(p.name for p in (SRC / folder).glob("*.h"))
    return headers[0] if headers else None


def compile_flags():
    """The compiler and flags of one file of each folder, without its source and output."""
    entries = json.loads((BUILD / "compile_commands.json").read_text())
    flags = {}
    for entry in entries:
        path = pathlib.Path(entry["file"]).resolve()
        if SRC not in path.parents:
            continue
        folder = path.relative_to(SRC).parts[0]
        if folder in flags:
            continue
        words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        kept, skip = [], False
        for word in words:
            if skip:
                skip = False
            elif word in ("-o", "-c", "-MT", "-MF", "-MQ"):
                skip = True
            elif word in ("-MD", "-MMD") or pathlib.Path(word).name == path.name:
                continue
            else:
                kept.append(word)
        flags[folder] = (entry["directory"], kept)
    return flags


class LayersBuild(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.flags = compile_flags()

    def test_every_folder_is_built_and_src_is_on_no_include_path(self):
        self.assertEqual(PROBLEMS, [])
        self.assertEqual(sorted(self.flags), sorted(set(RULES) - WEB_ONLY))
        for folder, (_, words) in self.flags.items():
            for word in words:
                self.assertNotEqual(word.rstrip("/"), "-I" + str(SRC), folder)

    def test_the_page_stands_on_no_folder_that_only_the_native_programs_build(self):
        # The page's build leaves those folders out; a row of its that reached one would
        # link a library that is not there.
        self.assertTrue(WEB_ONLY and NATIVE_ONLY)
        self.assertEqual(WEB_ONLY & NATIVE_ONLY, set())
        for folder in WEB_ONLY:
            self.assertEqual(below(folder) & NATIVE_ONLY, set(), folder)

    def test_the_compiler_finds_only_the_folders_below(self):
        with tempfile.TemporaryDirectory() as temp:
            jobs = []
            for folder in sorted(self.flags):
                for other in sorted(RULES):
                    if other == folder or a_header(other) is None:
                        continue
                    for form in ('"{}"', "<{}>"):
                        name = f"{other}/{a_header(other)}"
                        planted = pathlib.Path(temp) / f"{folder}-{other}-{len(jobs)}.cpp"
                        planted.write_text(f"#include {form.format(name)}\n")
                        jobs.append((folder, other, form.format(name), planted))

            def found(job):
                folder, _, _, planted = job
                directory, words = self.flags[folder]
                done = subprocess.run(words + ["-E", "-o", os.devnull, str(planted)],
                                      cwd=directory, capture_output=True, text=True)
                return done.returncode == 0

            with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
                results = list(pool.map(found, jobs))
            for (folder, other, name, _), ok in zip(jobs, results):
                with self.subTest(folder=folder, include=name):
                    self.assertEqual(ok, other in below(folder))

    def test_the_check_names_every_other_forbidden_include(self):
        with tempfile.TemporaryDirectory() as temp:
            src = pathlib.Path(temp) / "src"
            shutil.copytree(SRC, src, ignore=shutil.ignore_patterns("CMakeLists.txt"))
            expected = []
            for folder in sorted(RULES):
                lines = []
                for other in sorted(set(RULES) - RULES[folder] - {folder}):
                    if a_header(other) is None:
                        continue
                    for form in ('"{}"', "<{}>"):
                        name = f"{other}/{a_header(other)}"
                        lines.append(f"#include {form.format(name)}")
                        expected.append(f"{src}/{folder}/planted.cpp:{len(lines)}: includes"
                                        f" {name}, but {folder} may not include {other}")
                (src / folder / "planted.cpp").write_text("\n".join(lines) + "\n")
            done = subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True,
                                  text=True)
            self.assertEqual(done.returncode, 1)
            self.assertEqual(sorted(done.stdout.splitlines()), sorted(expected))


if __name__ == "__main__":
    unittest.main()
