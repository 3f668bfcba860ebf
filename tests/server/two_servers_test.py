#!/usr/bin/env python3
"""Two quillory-server processes on one PostgreSQL database serve one board.

    postgres_cluster.py two_servers_test.py QUILLORY-SERVER QUILLORY

Run beside a cluster of its own (QUILLORY_TEST_POSTGRES). The servers share the secret's
file, and their test clocks are moved alike. A ticket issued by one is used at the other; the
same record sent to both at once is taken once; the day's board and ranks are the same on
both within a second of a record's being taken; one server killed, the other goes on serving.
"""
import concurrent.futures
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import board_client as board  # noqa: E402

SERVER = QUILLORY = None


class TwoServers(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="quillory-two-servers-")
        self.url = os.environ["QUILLORY_TEST_POSTGRES"]

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def server(self, name):
        folder = os.path.join(self.dir, name)
        os.makedirs(folder, exist_ok=True)
        return board.Server(SERVER, folder, "--test-clock", "--send-limit", "0",
                            "--secret-file", os.path.join(self.dir, "secret"), db=self.url)

    def test_two_servers_serve_one_board(self):
        with self.server("a") as a, self.server("b") as b:
            # One daily shift played in the terminal at a; its moves sent on other tickets.
            _, base = board.daily_shift(QUILLORY, f"http://127.0.0.1:{a.port}", "Base",
                                        self.dir, minutes=20)
            ann, bob = board.new_key(), board.new_key()
            ann_ticket = a.ticket(ann, "Ann")
            self.assertEqual(b.ticket(ann, "Ann")["ticket"], ann_ticket["ticket"])
            bob_ticket = b.ticket(bob, "Bob")
            for s in (a, b):
                s.advance(board.record_seconds(base) + 60)

            status, body = b.send(ann, board.with_ticket(base, ann_ticket["ticket"]))
            self.assertEqual(status, 201, body)
            bobs = board.with_ticket(base, bob_ticket["ticket"])
            with concurrent.futures.ThreadPoolExecutor(2) as pool:
                answers = list(pool.map(lambda s: s.send(bob, bobs), (a, b)))
            self.assertEqual(sorted(status for status, _ in answers), [201, 409], answers)
            self.assertIn({"error": "this ticket was used already"}, [body for _, body in answers])

            # Every server's board shows a shift within a second of its being taken.
            taken = time.monotonic()
            path = "/api/v1/days/" + ann_ticket["day"]
            while True:
                status, at_a = a.json("GET", path)
                at_b = b.json("GET", path)
                pages = [(s.request("GET", "/day/" + ann_ticket["day"]),
                          s.request("GET", "/player/Ann")) for s in (a, b)]
                names = sorted(e["name"] for e in at_a["entries"]) if status == 200 else []
                if (at_b == (200, at_a) and names == ["Ann", "Base", "Bob"]
                        and pages[0] == pages[1]) or time.monotonic() - taken > 3:
                    break
                time.sleep(0.02)
            self.assertLess(time.monotonic() - taken, 1.5)
            self.assertEqual(status, 200)
            self.assertEqual(at_b, (200, at_a))
            self.assertEqual(names, ["Ann", "Base", "Bob"])
            self.assertEqual(pages[0], pages[1])

            a.kill()
            self.assertEqual(b.json("GET", path), (200, at_a))


if __name__ == "__main__":
    if len(sys.argv) < 3 or "QUILLORY_TEST_POSTGRES" not in os.environ:
        sys.exit(__doc__)
    SERVER, QUILLORY = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
