#!/usr/bin/env python3
"""Runs a command beside a private PostgreSQL cluster of its own.

    postgres_cluster.py COMMAND [ARG ...]

initdb and pg_ctl make and start a cluster in a temporary folder, on a free loopback port,
as the current user (or as nobody when that is root, whom PostgreSQL refuses); the command
runs with QUILLORY_TEST_POSTGRES set to the cluster's URL
(postgresql://quillory@127.0.0.1:PORT/postgres, trusted on loopback only) and
QUILLORY_TEST_POSTGRES_CTL to the pg_ctl command that stops and starts it, and the cluster
is stopped and its folder removed however the command ends. Exits with the command's status.

pg_suite.py runs several suites on one such cluster (the `Cluster` below).
"""
import glob
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile


def binaries():
    found = sorted(glob.glob("/usr/lib/postgresql/*/bin/pg_ctl"))
    if not found:
        sys.exit("postgres_cluster.py: PostgreSQL is missing (Debian: postgresql)")
    return os.path.dirname(found[-1])


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def stopped(signum, _frame):
    raise SystemExit(128 + signum)


class Cluster:
    """A private cluster, started on entering and stopped and removed on leaving."""

    def __init__(self):
        self.bin_dir = binaries()
        self.folder = None
        self.started = False

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="quillory-pg-")
        as_user = []
        if os.geteuid() == 0:
            as_user = ["runuser", "-u", "nobody", "--"]
            shutil.chown(self.folder, "nobody", "nogroup")
        data = os.path.join(self.folder, "data")
        port = free_port()
        self.pg_ctl = as_user + [os.path.join(self.bin_dir, "pg_ctl"), "-D", data, "-w", "-s"]
        try:
            subprocess.run(as_user + [os.path.join(self.bin_dir, "initdb"), "-D", data, "-U",
                                      "quillory", "-A", "trust", "--no-sync", "-E", "UTF8"],
                           check=True, stdout=subprocess.DEVNULL, timeout=120)
            # In its configuration, so that a test may stop it and start it again as it was.
            with open(os.path.join(data, "postgresql.conf"), "a") as conf:
                conf.write(f"listen_addresses = '127.0.0.1'\nport = {port}\n"
                           f"unix_socket_directories = '{self.folder}'\nfsync = off\n"
                           "max_connections = 200\n")
            self.pg_ctl += ["-l", os.path.join(self.folder, "log")]
            subprocess.run(self.pg_ctl + ["start"], check=True, timeout=120)
            self.started = True
        except BaseException:
            self.__exit__(None, None, None)
            raise
        self.url = f"postgresql://quillory@127.0.0.1:{port}/postgres"
        self.ctl = " ".join(self.pg_ctl)
        return self

    def running(self):
        return subprocess.run(self.pg_ctl + ["status"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=60).returncode == 0

    def start_again(self):
        """Starts it again when a test stopped it and did not start it."""
        if not self.running():
            subprocess.run(self.pg_ctl + ["start"], check=True, timeout=120)

    def environment(self, url=None):
        return dict(os.environ, QUILLORY_TEST_POSTGRES=url or self.url,
                    QUILLORY_TEST_POSTGRES_CTL=self.ctl)

    def __exit__(self, *exc):
        if self.started:
            subprocess.run(self.pg_ctl + ["-m", "immediate", "stop"], timeout=120)
            self.started = False
        shutil.rmtree(self.folder, ignore_errors=True)


def main():
    # A test run stopped (ctest's time limit, ^C) still stops the cluster.
    signal.signal(signal.SIGTERM, stopped)
    signal.signal(signal.SIGINT, stopped)
    with Cluster() as cluster:
        command = subprocess.Popen(sys.argv[1:], env=cluster.environment())
        try:
            return command.wait()
        finally:
            if command.poll() is None:
                command.kill()
                command.wait()


if __name__ == "__main__":
    sys.exit(main())
