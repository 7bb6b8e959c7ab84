"""The emulator against two independent TFTP clients, curl and atftp: plain reads and
writes, with and without a block size option, compared byte for byte."""

import os
import shutil
import subprocess
import tempfile
import unittest

from device_test_support import EmulatorTestCase

SIZES = (0, 1000, 2048, 5000)  # 2048: a multiple of the block sizes 512 and 1024


def run(cmd: list[str]) -> subprocess.CompletedProcess:
    return subprocess.run(cmd, capture_output=True, timeout=60)


class ExternalClientCase(EmulatorTestCase):
    """Each test runs its client for every size and block size and checks the bytes and the
    block size the emulator used."""

    def setUp(self) -> None:
        super().setUp()
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def check_read(self, command, blksize: int | None, granted: int) -> None:
        for size in SIZES:
            with self.subTest(size=size, blksize=blksize):
                self.emulator.ok("reset")
                content = os.urandom(size)
                self.emulator.put("/tvk/tvxsetting", content)
                local = os.path.join(self.folder.name, f"read-{size}-{blksize}")
                done = run(command("/tvk/tvxsetting", local, blksize))
                self.assertEqual(done.returncode, 0, done.stderr)
                with open(local, "rb") as f:
                    self.assertEqual(f.read(), content)
                [record] = self.emulator.transfers()
                self.assertEqual((record["status"], record["blksize"]), ("ok", granted))

    def check_write(self, command, blksize: int | None, granted: int) -> None:
        for size in SIZES:
            with self.subTest(size=size, blksize=blksize):
                self.emulator.ok("reset")
                content = os.urandom(size)
                local = os.path.join(self.folder.name, f"write-{size}-{blksize}")
                with open(local, "wb") as f:
                    f.write(content)
                done = run(command("/tvk/tvxprogset", local, blksize))
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(self.emulator.get("/tvk/tvxprogset")[0], content)
                [record] = self.emulator.transfers()
                self.assertEqual((record["status"], record["blksize"]), ("ok", granted))


BLOCK_SIZES = [(None, 512), (1024, 1024), (8, 8), (4096, 1428)]  # requested, granted


@unittest.skipUnless(shutil.which("curl"), "curl is not installed (apt-get install curl)")
class CurlTest(ExternalClientCase):
    def url(self, path: str) -> str:
        return f"tftp://[::1]:{self.emulator.port}/{path}"  # curl drops the URL's first "/"

    def curl(self, blksize: int | None) -> list[str]:
        return ["curl", "-sS", "--max-time", "30"] + (["--tftp-blksize", str(blksize)] if blksize else [])

    def test_curl_reads_what_the_device_holds(self):
        for blksize, granted in BLOCK_SIZES:
            self.check_read(lambda path, local, b: self.curl(b) + ["-o", local, self.url(path)], blksize, granted)

    def test_curl_writes_what_the_device_stores(self):
        for blksize, granted in BLOCK_SIZES:
            self.check_write(lambda path, local, b: self.curl(b) + ["-T", local, self.url(path)], blksize, granted)


@unittest.skipUnless(shutil.which("atftp"), "atftp is not installed (apt-get install atftp)")
class AtftpTest(ExternalClientCase):
    def atftp(self, blksize: int | None) -> list[str]:
        return ["atftp"] + (["--option", f"blksize {blksize}"] if blksize else [])

    def test_atftp_reads_what_the_device_holds(self):
        for blksize, granted in [(None, 512), (1024, 1024), (1428, 1428)]:
            self.check_read(lambda path, local, b: self.atftp(b) + [
                "-g", "-r", path, "-l", local, "::1", str(self.emulator.port)], blksize, granted)

    def test_atftp_writes_what_the_device_stores(self):
        for blksize, granted in [(None, 512), (1024, 1024), (1428, 1428)]:
            self.check_write(lambda path, local, b: self.atftp(b) + [
                "-p", "-l", local, "-r", path, "::1", str(self.emulator.port)], blksize, granted)


if __name__ == "__main__":
    unittest.main()
