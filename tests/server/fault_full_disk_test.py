#!/usr/bin/env python3
"""The board's SQLite database on a file system that fills up.

    fault_full_disk_test.py QUILLORY-SERVER SERVER-LOAD

In a private mount namespace of its own (skipped where it may not make one), the test mounts
a 2 MB tmpfs and runs quillory-server on a database there (on 127.0.0.1, a free port, the
test clock). The load tool prepares genuine records and their tickets. Three records are
taken; then the file system is filled to the brim: records are refused with 503 and the
reason (a record whose pages fit in what SQLite had already written may still be taken, and
then it must be kept), the board is still read; with room again, the same server takes
records without a restart. Stopped, the database passes `PRAGMA integrity_check` and holds
exactly the records answered 201.
"""
import ctypes
import errno
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import board_client as board  # noqa: E402

SERVER = TOOL = None
CLONE_NEWNS, MS_REC, MS_PRIVATE, MNT_DETACH = 0x20000, 0x4000, 0x40000, 2


def private_tmpfs(path, size):
    """Mounts a tmpfs of `size` on path in a mount namespace of this process's own; the
    reason when it cannot."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(CLONE_NEWNS) != 0:
        return "no private mount namespace here: " + os.strerror(ctypes.get_errno())
    if libc.mount(None, b"/", None, MS_REC | MS_PRIVATE, None) != 0:
        return "cannot make the mounts private: " + os.strerror(ctypes.get_errno())
    if libc.mount(b"tmpfs", path.encode(), b"tmpfs", 0, f"size={size}".encode()) != 0:
        return "cannot mount a small file system: " + os.strerror(ctypes.get_errno())
    return None


def fill(path):
    """Writes a file at path until the file system takes no more."""
    with open(path, "wb", buffering=0) as f:
        for chunk in (65536, 4096, 512, 1):
            try:
                while True:
                    f.write(b"\0" * chunk)
            except OSError as e:
                if e.errno != errno.ENOSPC:
                    raise


class FullDisk(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="quillory-full-")
        self.disk = os.path.join(self.dir, "disk")
        os.makedirs(self.disk)
        why = private_tmpfs(self.disk, "2m")
        if why:
            shutil.rmtree(self.dir, ignore_errors=True)
            self.skipTest(why)

    def tearDown(self):
        ctypes.CDLL(None).umount2(self.disk.encode(), MNT_DETACH)
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_a_full_database_refuses_with_503_and_stays_intact(self):
        db = os.path.join(self.disk, "board.db")
        server = board.Server(SERVER, self.dir, "--test-clock", "--send-limit", "0",
                              "--secret-file", os.path.join(self.dir, "secret"), db=db)
        with server:
            prepared = os.path.join(self.dir, "records.jsonl")
            subprocess.run([TOOL, "--servers", str(server.port), "--records", "12",
                            "--prepare-only", prepared], check=True, stdout=subprocess.DEVNULL,
                           timeout=120)
            with open(prepared) as f:
                sends = [json.loads(line) for line in f]
            day = next(l.split()[1] for l in sends[0]["record"].splitlines()
                       if l.startswith("daily "))
            taken, refused = [], []

            def send():
                s = sends.pop(0)
                status, body = server.send(s["key"], s["record"])
                (taken if status == 201 else refused).append((s["ticket"], status, body))
                return status, body

            for _ in range(3):
                self.assertEqual(send()[0], 201)
            fill(os.path.join(self.disk, "filler"))
            while not refused and len(taken) < 8:
                send()
            self.assertEqual(len(refused), 1, taken)
            self.assertEqual(refused[0][1:], (503, {
                "error": "the board's database is full: nothing was written; try again later"}))
            status, board_now = server.json("GET", "/api/v1/days/" + day)
            self.assertEqual(status, 200)
            self.assertEqual(len(board_now["entries"]), len(taken))

            os.unlink(os.path.join(self.disk, "filler"))
            self.assertEqual(send()[0], 201, refused)
            self.assertEqual(server.stop(), 0)

        with sqlite3.connect(db) as c:
            self.assertEqual(c.execute("PRAGMA integrity_check").fetchall(), [("ok",)])
            stored = [t for (t,) in c.execute("SELECT ticket FROM shifts ORDER BY id")]
        self.assertEqual(stored, [t for t, _, _ in taken])
        print(f"{len(taken)} records taken, 1 refused with 503 on the full disk; "
              "integrity_check: ok")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    SERVER, TOOL = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
