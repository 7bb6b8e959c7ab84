"""The application shell as a child process on Qt's offscreen platform: it starts, stops
cleanly with exit code 0 on SIGTERM and on SIGINT, and refuses to start without its resource
files, saying why on standard error. TAVRIX_SHELL names the executable; tests/support is on
the module path."""

import os
import signal
import tempfile
import unittest

import app_process

SHELL = os.environ.get("TAVRIX_SHELL", "")


@unittest.skipUnless(SHELL, "TAVRIX_SHELL is not set")
class ShellTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="tavrix-shell-")
        self.env = app_process.private_env(self.scratch.name)

    def tearDown(self):
        self.scratch.cleanup()

    def start(self, **extra_env):
        return app_process.start([SHELL], dict(self.env, **extra_env), self.scratch.name)

    def wait_until_listening(self, process):
        why = app_process.wait_until_listening(process)
        if why:
            self.fail(f"the shell did not get ready: {why}")

    def stop_with(self, signum):
        process = self.start()
        self.wait_until_listening(process)
        code, err = app_process.finish(process, signum)
        self.assertIsNotNone(code, f"the shell did not stop on signal {signum}")
        self.assertEqual(code, 0, err)

    def test_sigterm_ends_it_cleanly(self):
        self.stop_with(signal.SIGTERM)

    def test_sigint_ends_it_cleanly(self):
        self.stop_with(signal.SIGINT)

    def test_a_second_signal_while_quitting_changes_nothing(self):
        process = self.start()
        self.wait_until_listening(process)
        process.send_signal(signal.SIGTERM)
        process.send_signal(signal.SIGINT)
        code, err = app_process.finish(process)
        self.assertIsNotNone(code, "the shell did not stop")
        self.assertEqual(code, 0, err)

    def run_without_resources(self, folder):
        code, err = app_process.finish(self.start(TAVRIX_RESOURCE_DIR=folder))
        self.assertIsNotNone(code, "the shell did not stop without its resources")
        return code, err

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
