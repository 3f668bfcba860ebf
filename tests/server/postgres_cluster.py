#!/usr/bin/env python3
"""Runs a command beside a private PostgreSQL cluster of its own.

    postgres_cluster.py COMMAND [ARG ...]

initdb and pg_ctl make and start a cluster in a temporary folder, on a free loopback port,
as the current user (or as nobody when that is root, whom PostgreSQL refuses); the command
runs with QUILLORY_TEST_POSTGRES set to the cluster's URL
(postgresql://quillory@127.0.0.1:PORT/postgres, trusted on loopback only) and
QUILLORY_TEST_POSTGRES_CTL to the pg_ctl command that stops and starts it, and the cluster
is stopped and its folder removed however the command ends. Exits with the command's status.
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


def main():
    # A test run stopped (ctest's time limit, ^C) still stops the cluster.
    signal.signal(signal.SIGTERM, stopped)
    signal.signal(signal.SIGINT, stopped)
    bin_dir = binaries()
    folder = tempfile.mkdtemp(prefix="quillory-pg-")
    as_user = []
    if os.geteuid() == 0:
        as_user = ["runuser", "-u", "nobody", "--"]
        shutil.chown(folder, "nobody", "nogroup")
    data = os.path.join(folder, "data")
    port = free_port()
    pg_ctl = as_user + [os.path.join(bin_dir, "pg_ctl"), "-D", data, "-w", "-s"]
    started = False
    try:
        subprocess.run(as_user + [os.path.join(bin_dir, "initdb"), "-D", data, "-U", "quillory",
                                  "-A", "trust", "--no-sync", "-E", "UTF8"],
                       check=True, stdout=subprocess.DEVNULL, timeout=120)
        # In its configuration, so that a test may stop it and start it again as it was.
        with open(os.path.join(data, "postgresql.conf"), "a") as conf:
            conf.write(f"listen_addresses = '127.0.0.1'\nport = {port}\n"
                       f"unix_socket_directories = '{folder}'\nfsync = off\n"
                       "max_connections = 200\n")
        pg_ctl += ["-l", os.path.join(folder, "log")]
        subprocess.run(pg_ctl + ["start"], check=True, timeout=120)
        started = True
        env = dict(os.environ,
                   QUILLORY_TEST_POSTGRES=f"postgresql://quillory@127.0.0.1:{port}/postgres",
                   QUILLORY_TEST_POSTGRES_CTL=" ".join(pg_ctl))
        command = subprocess.Popen(sys.argv[1:], env=env)
        try:
            return command.wait()
        finally:
            if command.poll() is None:
                command.kill()
                command.wait()
    finally:
        if started:
            subprocess.run(pg_ctl + ["-m", "immediate", "stop"], timeout=120)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
