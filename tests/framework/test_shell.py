"""The application shell as a child process on Qt's offscreen platform: it starts, stops
cleanly with exit code 0 on SIGTERM and on SIGINT, and refuses to start without its resource
files, saying why on standard error. TAVRIX_SHELL names the executable."""

import os
import signal
import subprocess
import tempfile
import time
import unittest

SHELL = os.environ.get("TAVRIX_SHELL", "")
TIME_BOX = 30  # seconds; every wait ends there and fails the test


def caught_signals(pid):
    """The set of signal numbers the process has handlers for (SigCgt of /proc/PID/status)."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("SigCgt:"):
                mask = int(line.split()[1], 16)
                return {n for n in range(1, 65) if mask & (1 << (n - 1))}
    return set()


@unittest.skipUnless(SHELL, "TAVRIX_SHELL is not set")
class ShellTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="tavrix-shell-")
        self.env = dict(os.environ)
        self.env.pop("TAVRIX_RESOURCE_DIR", None)  # the files beside the executable
        self.env["QT_QPA_PLATFORM"] = "offscreen"
        self.env["XDG_CONFIG_HOME"] = os.path.join(self.scratch.name, "config")
        self.env["HOME"] = self.scratch.name

    def tearDown(self):
        self.scratch.cleanup()

    def start(self, **extra_env):
        env = dict(self.env, **extra_env)
        # The child gets the default SIGINT even when this runs as a background job.
        return subprocess.Popen([SHELL], env=env, cwd=self.scratch.name,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))

    def wait_until_listening(self, process):
        """Until the shell handles SIGINT and SIGTERM itself; a signal sent earlier would end
        it before it could quit cleanly."""
        deadline = time.monotonic() + TIME_BOX
        while time.monotonic() < deadline:
            if process.poll() is not None:
                self.fail(f"the shell ended early with {process.returncode}: "
                          f"{process.stderr.read().decode(errors='replace')}")
            if {signal.SIGINT, signal.SIGTERM} <= caught_signals(process.pid):
                return
            time.sleep(0.02)
        process.kill()
        self.fail("the shell never got ready")

    def stop_with(self, signum):
        process = self.start()
        try:
            self.wait_until_listening(process)
            process.send_signal(signum)
            _, err = process.communicate(timeout=TIME_BOX)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            self.fail(f"the shell did not stop on signal {signum}")
        self.assertEqual(process.returncode, 0, err.decode(errors="replace"))

    def test_sigterm_ends_it_cleanly(self):
        self.stop_with(signal.SIGTERM)

    def test_sigint_ends_it_cleanly(self):
        self.stop_with(signal.SIGINT)

    def test_a_second_signal_while_quitting_changes_nothing(self):
        process = self.start()
        self.wait_until_listening(process)
        process.send_signal(signal.SIGTERM)
        process.send_signal(signal.SIGINT)
        try:
            _, err = process.communicate(timeout=TIME_BOX)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            self.fail("the shell did not stop")
        self.assertEqual(process.returncode, 0, err.decode(errors="replace"))

    def run_without_resources(self, folder):
        process = self.start(TAVRIX_RESOURCE_DIR=folder)
        try:
            out, err = process.communicate(timeout=TIME_BOX)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            self.fail("the shell did not stop without its resources")
        return process.returncode, err.decode(errors="replace")

    def test_missing_resource_file_is_named_with_where_it_was_looked_for(self):
        empty = os.path.join(self.scratch.name, "no-resources")
        os.mkdir(empty)
        code, err = self.run_without_resources(empty)
        self.assertEqual(code, 1)
        expected = ("TavrixSet cannot start: its resource file tavrixset-framework.tvres is "
                    f"missing (looked for {empty}/tavrixset-framework.tvres).")
        self.assertIn(expected, err.splitlines())

    def test_damaged_resource_file_is_refused(self):
        folder = os.path.join(self.scratch.name, "damaged")
        os.mkdir(folder)
        shell_dir = os.path.dirname(os.path.realpath(SHELL))
        with open(os.path.join(shell_dir, "tavrixset-framework.tvres"), "rb") as good:
            data = good.read()
        with open(os.path.join(folder, "tavrixset-framework.tvres"), "wb") as copy:
            copy.write(data)
        with open(os.path.join(folder, "tavrixset.tvres"), "wb") as damaged:
            damaged.write(b"TVXR\x00\x01\x00\x00 cut short")
        code, err = self.run_without_resources(folder)
        self.assertEqual(code, 1)
        expected = ("TavrixSet cannot start: its resource file tavrixset.tvres is damaged "
                    f"({folder}/tavrixset.tvres).")
        self.assertIn(expected, err.splitlines())


if __name__ == "__main__":
    unittest.main()
