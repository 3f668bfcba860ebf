"""What the load and fault tests of the board's server share: servers on one database, the
load tool (build/bench/server-load) run against them, and the check that the database holds
exactly the records that were answered 201.

Every server is started on 127.0.0.1 on a free port (board_client.Server) and stopped
whatever happens; the load tool talks to loopback only and stops by itself."""
import json
import os
import re
import sqlite3
import subprocess
import threading
import time

import board_client as board


def psql(url, sql, timeout=60):
    """Rows of a query on PostgreSQL, each a list of its fields as text."""
    done = subprocess.run(["psql", "-X", "-q", "-A", "-t", "-F", "\t", "-v", "ON_ERROR_STOP=1",
                           "-d", url, "-c", sql], capture_output=True, text=True, timeout=timeout)
    if done.returncode != 0:
        raise RuntimeError(f"psql: {done.stderr.strip()}")
    return [line.split("\t") for line in done.stdout.splitlines() if line]


def fresh_database(cluster, name):
    """A new, empty database in the cluster (postgresql://USER@HOST:PORT/DB): its URL."""
    if not re.fullmatch(r"[a-z_][a-z0-9_]*", name):
        raise ValueError(name)
    psql(cluster, f"DROP DATABASE IF EXISTS {name}")
    psql(cluster, f"CREATE DATABASE {name}")
    return cluster[:cluster.rfind("/") + 1] + name


def shifts(db):
    """Every shift in the board's database: (id, ticket) pairs, on PostgreSQL (a URL) or
    SQLite (a file)."""
    sql = "SELECT id, ticket FROM shifts ORDER BY id"
    if "://" in db:
        return [(int(i), t) for i, t in psql(db, sql)]
    with sqlite3.connect(f"file:{db}?mode=ro", uri=True, timeout=30) as c:
        return [(int(i), t) for i, t in c.execute(sql)]


def start_servers(program, folder, db, names, *extra):
    """Servers (not yet started) on one database, sharing the secret's file, with the test
    clock and no limits per address or player (`--send-limit 0`, the documented setting)."""
    servers = []
    for name in names:
        own = os.path.join(folder, name)
        os.makedirs(own, exist_ok=True)
        servers.append(board.Server(program, own, "--test-clock", "--send-limit", "0",
                                    "--secret-file", os.path.join(folder, "secret"), *extra,
                                    db=db))
    return servers


class Load:
    """The load tool against servers on 127.0.0.1, run in the background: started() returns
    once the tickets and records are ready and the load has begun; finish() waits for it to
    stop by itself and returns its report (the JSON of --out)."""

    def __init__(self, tool, ports, folder, seconds, readers, senders, *extra, control=False):
        self.out = os.path.join(folder, "load-%d.json" % time.monotonic_ns())
        command = [tool, "--servers", ",".join(str(p) for p in ports), "--seconds",
                   str(seconds), "--readers", str(readers), "--senders", str(senders),
                   "--out", self.out, *extra]
        if control:
            command += ["--control", "1"]
        self.seconds = seconds
        self.lines = []
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True,
                                        stdin=subprocess.PIPE if control else subprocess.DEVNULL)
        self.running = threading.Event()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.began = None

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.rstrip("\n"))
            if "server-load: running" in line:
                self.began = time.monotonic()
                self.running.set()
        self.running.set()

    def started(self, timeout=120):
        if not self.running.wait(timeout) or self.began is None:
            self.kill()
            raise AssertionError("the load did not start:\n" + "\n".join(self.lines))
        return self.began

    def move(self, index, port):
        """Tells the tool that the server of --servers at `index` now listens on `port`."""
        self.process.stdin.write(f"{index} {port}\n")
        self.process.stdin.flush()

    def at(self, seconds):
        """Sleeps until `seconds` into the load."""
        time.sleep(max(0.0, self.began + seconds - time.monotonic()))

    def finish(self):
        try:
            # The time, the senders' last records (20 s at most) and a margin.
            status = self.process.wait(self.seconds + 60)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError("the load did not stop by itself")
        finally:
            if self.process.stdin:
                self.process.stdin.close()
        self.reader.join(10)
        self.process.stdout.close()
        with open(self.out) as f:
            report = json.load(f)
        report["exitStatus"] = status
        report["lines"] = self.lines
        return report

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()


def summary(report):
    """The tool's printed figures."""
    return "\n".join(l for l in report["lines"] if not l.startswith("server-load: asking")
                     and not l.startswith("server-load: making"))


def check_database(test, report, db, unsure=("0", "503")):
    """The database holds every record answered 201, under the id of its answer, none twice,
    and nothing that was refused. A send answered with a status in `unsure` (0: the
    connection was lost) may or may not have been taken: sent again, it must then be taken
    (201) or found taken (409 "this ticket was used already", and in the database); one
    left so when the tool stopped is in the database or not. Returns the number of records
    found taken by a later send and the number left unsure."""
    stored = shifts(db)
    tickets = [t for _, t in stored]
    test.assertEqual(len(tickets), len(set(tickets)), "a ticket's record twice")
    by_ticket = {t: i for i, t in stored}
    found_later = left_unsure = 0
    may_be_there = set()
    for send in report["sends"]:
        ticket, status = send["ticket"], send["status"]
        earlier = [a.split("@")[0] for a in send["attempts"][:-1]]
        if status == 201:
            test.assertEqual(by_ticket.get(ticket), send["id"], send)
        elif str(status) in unsure:
            left_unsure += 1
            may_be_there.add(ticket)
            continue
        elif status == 409 and any(e in unsure for e in earlier):
            test.assertEqual(send["body"].strip(), '{"error":"this ticket was used already"}', send)
            test.assertIn(ticket, by_ticket, send)
            found_later += 1
        else:
            test.assertNotIn(ticket, by_ticket, send)
            continue
        may_be_there.add(ticket)
    test.assertEqual(set(tickets) - may_be_there, set(), "records in the database never taken")
    return found_later, left_unsure
