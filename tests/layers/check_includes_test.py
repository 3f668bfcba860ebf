#!/usr/bin/env python3
"""The include check passes on the tree and fails, naming file and include, on breaches."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHECK = ROOT / "scripts" / "check-includes.py"


def run(src):
    done = subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)
    return done.returncode, done.stdout


class IncludeRules(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.src = pathlib.Path(self.dir.name) / "src"
        shutil.copytree(ROOT / "src", self.src)

    def tearDown(self):
        self.dir.cleanup()

    def test_the_tree_keeps_the_rules(self):
        status, out = run(self.src)
        self.assertEqual(status, 0, out)

    def test_a_forbidden_include_is_named(self):
        planted = self.src / "model" / "alert.cpp"
        planted.write_text('#include "core/game.h"\n' + planted.read_text())
        status, out = run(self.src)
        self.assertEqual(status, 1)
        self.assertIn("model/alert.cpp:1: includes core/game.h, but model may not include core",
                      out)

    def test_an_angled_include_of_a_folder_is_named_and_the_system_s_are_not(self):
        planted = self.src / "model" / "alert.cpp"
        planted.write_text("#include <sys/stat.h>\n#include <core/game.h>\n" + planted.read_text())
        status, out = run(self.src)
        self.assertEqual(status, 1)
        self.assertEqual(out.splitlines(), [
            f"{planted}:2: includes core/game.h, but model may not include core"])

    def test_a_folder_without_a_row(self):
        (self.src / "newfeature").mkdir()
        (self.src / "newfeature" / "thing.cpp").write_text('#include "model/railway.h"\n')
        status, out = run(self.src)
        self.assertEqual(status, 1)
        self.assertIn("its folder newfeature has no row", out)

    def test_a_cycle_in_the_rules(self):
        rules = self.src / "include_rules.txt"
        rules.write_text(rules.read_text().replace("\nmodel:\n", "\nmodel: display\n"))
        status, out = run(self.src)
        self.assertEqual(status, 1)
        self.assertIn("the rules have a cycle: model -> display -> model", out)


if __name__ == "__main__":
    unittest.main()
