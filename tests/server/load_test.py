#!/usr/bin/env python3
"""The board under load: two quillory-server processes on one PostgreSQL database, read by
200 readers and sent genuine records by 50 senders at once, on loopback.

    postgres_cluster.py load_test.py QUILLORY-SERVER SERVER-LOAD

(or under pg_suite.py). The load tool (bench/server_load.cpp) asks the servers in turn for a
ticket per record, makes a genuine record of the day's shift (the autopilot dispatching, as
a player's keys would) and moves both test clocks 3 hours on; then it loads them for
QUILLORY_LOAD_SECONDS (10) and stops by itself. Each reader reads the board's page or its
JSON and pauses QUILLORY_LOAD_PAUSE_MS (100) before the next. The servers run with
`--send-limit 0`, the documented setting that lifts the limits per address and per player.
Afterwards: every read was answered 200, every record sent was taken (a record answered 503
because the replays were busy is sent again), and the database holds exactly the records
answered 201, under their ids, none twice. The board's 99th percentile must stay under
QUILLORY_LOAD_P99_MS: 5000 ms here, where the test shares two cores with the rest of the
test command; the goal is 50 ms, which scripts/measure-load.sh measures over 60 s. The
figures are printed, and with QUILLORY_LOAD_REPORT=FILE written there as JSON.

QUILLORY_LOAD_SQLITE=1 loads one server on SQLite instead (no cluster needed).
"""
import json
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import load_tools as load  # noqa: E402

SERVER = TOOL = None
SECONDS = int(os.environ.get("QUILLORY_LOAD_SECONDS", "10"))
P99_MS = float(os.environ.get("QUILLORY_LOAD_P99_MS", "5000"))
READERS = int(os.environ.get("QUILLORY_LOAD_READERS", "200"))
SENDERS = int(os.environ.get("QUILLORY_LOAD_SENDERS", "50"))
PAUSE_MS = os.environ.get("QUILLORY_LOAD_PAUSE_MS", "100")


class BoardUnderLoad(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="quillory-load-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def run_load(self, db, names):
        servers = load.start_servers(SERVER, self.dir, db, names)
        try:
            for s in servers:
                s.start()
            # Tickets for 150 records a second (the most measured, on fifteen cores); more
            # would only lengthen the preparation.
            records = SECONDS * 150 + SENDERS * 4
            with load.Load(TOOL, [s.port for s in servers], self.dir, SECONDS, READERS, SENDERS,
                           "--pause-ms", PAUSE_MS, "--records", str(records)) as run:
                run.started()
                report = run.finish()
            for s in servers:
                self.assertIsNone(s.process.poll(), "a server stopped under the load")
        finally:
            for s in servers:
                s.__exit__(None, None, None)
        print(load.summary(report))
        if len(report["sends"]) == records:
            print(f"(the senders sent all {records} records before the time was up)")
        if os.environ.get("QUILLORY_LOAD_REPORT"):
            with open(os.environ["QUILLORY_LOAD_REPORT"], "w") as f:
                json.dump({k: v for k, v in report.items() if k != "sends"}, f, indent=1)

        self.assertEqual(report["exitStatus"], 0, load.summary(report))
        self.assertEqual(set(report["reads"]["statuses"]), {"200"}, report["reads"])
        self.assertGreater(report["taken"], 0)
        self.assertTrue(all(s["status"] == 201 for s in report["sends"]))
        self.assertEqual(load.check_database(self, report, db), (0, 0))
        self.assertEqual(len(load.shifts(db)), report["taken"])
        # Every server was read and took records.
        for t, timeline in enumerate(report["timeline"]):
            self.assertGreater(sum(timeline["reads"]), 0, timeline)
            self.assertTrue(any(s["takenBy"] == t for s in report["sends"]), t)
        p99 = report["reads"]["all"]["p99"]
        print(f"records verified: {report['takenPerSecond']:.1f}/s; the board's p50 "
              f"{report['reads']['all']['p50']:.1f} ms, p99 {p99:.1f} ms (goal 50 ms, "
              f"limit here {P99_MS:.0f} ms)")
        self.assertLess(p99, P99_MS)

    @unittest.skipIf(os.environ.get("QUILLORY_LOAD_SQLITE") == "1", "SQLite asked for")
    def test_two_servers_on_postgresql(self):
        self.run_load(os.environ["QUILLORY_TEST_POSTGRES"], ["a", "b"])

    @unittest.skipUnless(os.environ.get("QUILLORY_LOAD_SQLITE") == "1",
                         "QUILLORY_LOAD_SQLITE=1 loads SQLite")
    def test_one_server_on_sqlite(self):
        self.run_load(os.path.join(self.dir, "board.db"), ["a"])


if __name__ == "__main__":
    if len(sys.argv) < 3 or ("QUILLORY_TEST_POSTGRES" not in os.environ
                             and os.environ.get("QUILLORY_LOAD_SQLITE") != "1"):
        sys.exit(__doc__)
    SERVER, TOOL = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
