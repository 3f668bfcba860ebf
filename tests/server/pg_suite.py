#!/usr/bin/env python3
"""The server's suites on PostgreSQL, one after another on one private cluster.

    pg_suite.py QUILLORY-SERVER-TESTS QUILLORY-SERVER QUILLORY SERVER-LOAD

Starts one cluster (postgres_cluster.Cluster: initdb and pg_ctl into a temporary folder, on
a free loopback port, stopped and removed however this ends) and runs on it, each on a
fresh database of its own (QUILLORY_TEST_POSTGRES names it) and within its own time limit:

    store      quillory_server_tests with QUILLORY_TEST_STORE=postgres (every test's service
               on a database of its own)
    two        two_servers_test.py: two servers, one board
    load       load_test.py: 200 readers and 50 senders against two servers for 10 s
    faults     fault_test.py: kill -9 under load, the database stopped for 10 s

One after another, not side by side: the reconnection test of `store` and `faults` stop the
cluster and start it again (a suite that leaves it stopped has it started again for the
next). QUILLORY_PG_SUITES=load,faults runs only those. Prints each suite's time; exits 1
when any failed or ran out of time.
"""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import load_tools  # noqa: E402
import postgres_cluster  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def suites(server_tests, server, quillory, tool):
    py = sys.executable
    return [
        ("store", [server_tests], {"QUILLORY_TEST_STORE": "postgres"}, 600),
        ("two", [py, os.path.join(HERE, "two_servers_test.py"), server, quillory], {}, 300),
        ("load", [py, os.path.join(HERE, "load_test.py"), server, tool], {}, 300),
        ("faults", [py, os.path.join(HERE, "fault_test.py"), server, tool], {}, 300),
    ]


def run(command, env, limit):
    """The command's exit status, or None when it ran out of time (its whole process group
    is killed then, the servers it started among them)."""
    process = subprocess.Popen(command, env=env, start_new_session=True)
    try:
        return process.wait(limit)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)  # not yet waited for: the group is its own
        process.wait()
        return None
    except BaseException:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        raise


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    signal.signal(signal.SIGTERM, postgres_cluster.stopped)
    signal.signal(signal.SIGINT, postgres_cluster.stopped)
    chosen = os.environ.get("QUILLORY_PG_SUITES", "")
    wanted = set(chosen.split(",")) if chosen else None
    results = []
    with postgres_cluster.Cluster() as cluster:
        for name, command, extra, limit in suites(*[os.path.abspath(a) for a in sys.argv[1:]]):
            if wanted is not None and name not in wanted:
                continue
            print(f"== pg_suite: {name} (at most {limit} s)", flush=True)
            cluster.start_again()
            db = load_tools.fresh_database(cluster.url, "suite_" + name)
            started = time.monotonic()
            status = run(command, dict(cluster.environment(db), **extra), limit)
            results.append((name, status, time.monotonic() - started))
    failed = False
    for name, status, seconds in results:
        verdict = "ok" if status == 0 else ("out of time" if status is None
                                           else f"failed ({status})")
        failed = failed or status != 0
        print(f"pg_suite: {seconds:6.1f} s  {name}: {verdict}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
