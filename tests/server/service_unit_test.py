#!/usr/bin/env python3
"""The server's systemd unit: systemd-analyze verify accepts it, and its command answers.

    service_unit_test.py UNIT QUILLORY-SERVER MANUAL-PAGE

UNIT is the unit file (packaging/quillory-server.service, or the one unpacked from the
package), QUILLORY-SERVER the program to run in the place of the unit's /usr/sbin one, and
MANUAL-PAGE its page in section 8 (plain or compressed), which the unit's Documentation names.

These machines do not run systemd as their first process, so the unit is not started by
systemd: its ExecStart is run as systemd would run it, as an unprivileged user (nobody,
when the test runs as root) in a temporary state directory of mode 0700 made as
StateDirectory= makes it, with the unit's file mode mask and working directory. The only
change to its command is the port: 127.0.0.1:0, a free one, in the place of the unit's
8765. It answers /health, makes the database and the secret in the state directory with
mode 0600, logs the request, and stops with status 0 on SIGTERM.
"""
import http.client
import json
import os
import pwd
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

UNIT = PROGRAM = MANPAGE = None
INSTALLED = "/usr/sbin/quillory-server"


def unit_settings(text):
    """The [Service] settings of the unit: name -> list of values, in order."""
    settings, section = {}, None
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith(("#", ";")):
            continue
        if line.startswith("["):
            section = line
            continue
        name, _, value = line.partition("=")
        settings.setdefault((section, name.strip()), []).append(value.strip())
    return settings


class ServiceUnit(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="quillory-unit-")
        os.chmod(self.dir, 0o755)
        with open(UNIT) as f:
            self.text = f.read()
        self.settings = unit_settings(self.text)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def service(self, name):
        return self.settings.get(("[Service]", name), [])

    def test_systemd_analyze_verify_accepts_the_unit(self):
        if shutil.which("systemd-analyze") is None:
            self.fail("no systemd-analyze: install Debian's systemd package (scripts/deps.sh)")
        self.assertIn(INSTALLED, self.text)
        # The unit as installed, with the program where it is here; its manual page where
        # man finds it.
        unit = os.path.join(self.dir, "quillory-server.service")
        with open(unit, "w") as f:
            f.write(self.text.replace(INSTALLED, os.path.abspath(PROGRAM)))
        man8 = os.path.join(self.dir, "man", "man8")
        os.makedirs(man8)
        shutil.copy(MANPAGE, os.path.join(man8, os.path.basename(MANPAGE)))
        env = dict(os.environ, MANPATH=os.path.join(self.dir, "man"), SYSTEMD_LOG_COLOR="0")
        done = subprocess.run(["systemd-analyze", "verify", unit], capture_output=True,
                              text=True, timeout=60, env=env)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(done.stdout + done.stderr, "")

    def test_the_hardening_that_the_issue_asks_for_is_there(self):
        for name, value in [("DynamicUser", "yes"), ("ProtectSystem", "strict"),
                            ("StateDirectory", "quillory-server"), ("Restart", "on-failure"),
                            ("NoNewPrivileges", "yes"), ("ProtectHome", "yes"),
                            ("PrivateTmp", "yes"), ("UMask", "0077")]:
            self.assertEqual(self.service(name), [value], name)
        self.assertEqual(self.service("CapabilityBoundingSet"), [""])

    def test_the_units_command_as_an_unprivileged_user_answers_health(self):
        [command] = self.service("ExecStart")
        [workdir] = self.service("WorkingDirectory")
        [umask] = self.service("UMask")
        [mode] = self.service("StateDirectoryMode")
        state_root = os.path.join(self.dir, "state")  # what %S is to the unit
        state = os.path.join(state_root, "quillory-server")
        os.makedirs(state)
        os.chmod(state_root, 0o755)
        os.chmod(state, int(mode, 8))
        args = [a.replace("%S", state_root) for a in shlex.split(command)]
        self.assertEqual(args[0], INSTALLED)
        args[0] = os.path.abspath(PROGRAM)
        listen = args.index("--listen")
        self.assertEqual(args[listen + 1], "127.0.0.1:8765")
        args[listen + 1] = "127.0.0.1:0"
        self.assertEqual(args[args.index("--db") + 1], os.path.join(state, "board.db"))

        drop = []
        user = pwd.getpwuid(os.geteuid())
        if os.geteuid() == 0:
            user = pwd.getpwnam("nobody")
            os.chown(state, user.pw_uid, user.pw_gid)
            drop = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}",
                    "--clear-groups", "--inh-caps=-all", "--no-new-privs"]
        self.assertNotEqual(user.pw_uid, 0)
        log_path = os.path.join(self.dir, "server.log")
        mask = os.umask(int(umask, 8))
        try:
            with open(log_path, "wb") as log:
                process = subprocess.Popen(drop + args, cwd=workdir.replace("%S", state_root),
                                           stdout=subprocess.PIPE, stderr=log,
                                           stdin=subprocess.DEVNULL,
                                           env={"PATH": "/usr/bin:/bin"})
        finally:
            os.umask(mask)
        try:
            line = process.stdout.readline().decode()
            match = re.search(r"listening on http://127\.0\.0\.1:(\d+)/$", line.strip())
            self.assertIsNotNone(match, f"the server did not start: {line!r}")
            connection = http.client.HTTPConnection("127.0.0.1", int(match.group(1)),
                                                    timeout=30)
            connection.request("GET", "/health")
            response = connection.getresponse()
            self.assertEqual(response.status, 200)
            self.assertEqual(json.loads(response.read()), {"status": "ok"})
            connection.close()
            for name in ("board.db", "board.db.secret"):
                st = os.stat(os.path.join(state, name))
                self.assertEqual(st.st_uid, user.pw_uid, name)
                self.assertEqual(st.st_mode & 0o777, 0o600, name)
            process.send_signal(signal.SIGTERM)
            self.assertEqual(process.wait(30), 0)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            process.stdout.close()
        with open(log_path) as f:
            log = f.read()
        self.assertRegex(log, r"quillory-server: GET /health 200 \d+\.\d ms\n")


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit("usage: service_unit_test.py UNIT QUILLORY-SERVER MANUAL-PAGE")
    UNIT, PROGRAM, MANPAGE = (os.path.abspath(a) for a in sys.argv[1:4])
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
