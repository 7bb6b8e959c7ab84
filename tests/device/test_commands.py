"""The device's files and command files: settings, preferences, firmware, rename, restart,
the file mode option, and the folder and preload options of the command line."""

import base64
import os
import stat
import struct
import tempfile
import unittest

from device_test_support import RRQ, WRQ, ERROR, Emulator, EmulatorTestCase, TftpTestClient, block_of, opcode

BLK = [("blksize", "1428")]


def devid_of(image: bytes) -> tuple[int, int] | None:
    """(device type, version) from the section "devid" of a 32-bit little-endian ELF image."""
    if image[:4] != b"\x7fELF" or image[4] != 1 or image[5] != 1:
        return None
    shoff, = struct.unpack_from("<I", image, 32)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", image, 46)
    headers = [image[shoff + i * shentsize: shoff + (i + 1) * shentsize] for i in range(shnum)]
    names_off, = struct.unpack_from("<I", headers[shstrndx], 16)
    for h in headers[1:]:
        name_at, = struct.unpack_from("<I", h, 0)
        name = image[names_off + name_at:].split(b"\0")[0]
        if name == b"devid":
            offset, = struct.unpack_from("<I", h, 16)
            return struct.unpack_from("<HH", image, offset)
    return None


class SettingsTest(EmulatorTestCase):
    def test_write_sequence_stores_files_and_takes_over_set_and_programs(self):
        setting, progset = os.urandom(3000), os.urandom(700)
        steps = [  # the order in which a set is written to the device
            (WRQ, "/tvk/tvxsetting", setting),
            (WRQ, "/tvk/tvxprogset", progset),
            (RRQ, "/.cmd/fsflush", None),
            (WRQ, "/.cmd/udtvxset", setting),
            (WRQ, "/.cmd/udtvxprgset", progset),
        ]
        for op, file, body in steps:
            with self.subTest(file=file):
                result = self.client.write(file, body, BLK) if op == WRQ else self.client.read(file, BLK)
                self.assertIsNone(result.error)
                self.assertFalse(result.timed_out)
        self.assertEqual(self.emulator.get("/tvk/tvxsetting")[0], setting)
        self.assertEqual(self.emulator.get("/tvk/tvxprogset")[0], progset)
        state = self.emulator.ok("state")
        self.assertEqual(state["flushes"], 1)
        self.assertEqual(base64.b64decode(state["set"]), setting)
        self.assertEqual(base64.b64decode(state["prgset"]), progset)
        self.assertEqual([t["file"] for t in self.emulator.transfers()], [s[1] for s in steps])

    def test_flush_reads_as_an_empty_file(self):
        result = self.client.read("/.cmd/fsflush", BLK)
        self.assertEqual((result.data, result.error), (b"", None))


class PreferencesTest(EmulatorTestCase):
    def test_preferences_come_from_the_stored_file_until_taken_over_and_after_a_restart(self):
        stored, edited = b"PRFS stored", b"PRFS edited"
        self.assertEqual(self.client.read("/.cmd/udtvxpref", BLK).data, b"")
        self.emulator.put("/tvk/tvxpref", stored)
        self.assertEqual(self.client.read("/.cmd/udtvxpref", BLK).data, stored)
        self.assertIsNone(self.client.write("/.cmd/udtvxpref", edited, BLK).error)
        self.assertEqual(self.client.read("/.cmd/udtvxpref", BLK).data, edited)
        self.assertEqual(self.emulator.get("/tvk/tvxpref")[0], stored)
        self.assertIsNone(self.client.write("/.cmd/restart", b"").error)
        self.assertEqual(self.emulator.ok("state")["restarts"], 1)
        self.assertEqual(self.client.read("/.cmd/udtvxpref", BLK).data, stored)


class FirmwareTest(EmulatorTestCase):
    def test_generated_firmware_carries_device_type_17_and_version_1(self):
        result = self.client.read("/sys/TavrixCore", BLK)
        self.assertEqual(devid_of(result.data), (17, 1))

    def test_upload_with_perm_then_rename_replaces_the_running_image(self):
        image = os.urandom(5000)
        upload = self.client.write("/sys/TavrixCore1", image, BLK + [("perm", "0x1ED")])
        self.assertEqual(upload.oack, BLK + [("perm", "0x1ED")])
        self.assertEqual(self.emulator.get("/sys/TavrixCore1"), (image, 0o755))
        rename = self.client.write("/.cmd/fmmv///sys/TavrixCore1///sys/TavrixCore", b"")
        self.assertIsNone(rename.error)
        self.assertEqual(self.emulator.get("/sys/TavrixCore"), (image, 0o755))
        self.assertIsNone(self.emulator.get("/sys/TavrixCore1"))
        self.assertEqual(self.client.read("/sys/TavrixCore", BLK).data, image)

    def test_perm_is_read_as_hexadecimal_and_ignored_when_malformed_or_on_reads(self):
        cases = [("0x1A4", 0o644, True), ("0x1ed", 0o755, True), ("493", 0o644, False),
                 ("0x", 0o644, False), ("0x10000", 0o644, False)]
        for value, mode, acknowledged in cases:
            with self.subTest(perm=value):
                upload = self.client.write("/tvk/tvxsetting", b"x", [("perm", value)])
                self.assertEqual(upload.oack, [("perm", value)] if acknowledged else None)
                self.assertEqual(self.emulator.get("/tvk/tvxsetting")[1], mode)
        self.emulator.put("/tvk/tvxsetting", b"x")
        self.assertEqual(self.client.read("/tvk/tvxsetting", [("perm", "0x1ED")]).oack, None)


class RenameTest(EmulatorTestCase):
    def test_rename_forms(self):
        cases = [  # command file, source, target, expected error code (None: renamed)
            ("/.cmd/fmmv///sys/TavrixCore1///sys/TavrixCore", "/sys/TavrixCore1", "/sys/TavrixCore", None),
            ("/.cmd/fmmv//tvk/a//tvk/b", "/tvk/a", "/tvk/b", None),
            ("/.cmd/fmmv///tvk/a///sys/a", "/tvk/a", "/sys/a", None),
            ("/.cmd/fmmv///tvk/missing///tvk/b", None, "/tvk/b", 1),
            ("/.cmd/fmmv///tvk/a", "/tvk/a", None, 2),
            ("/.cmd/fmmv/tvk/a/tvk/b", "/tvk/a", None, 2),
            ("/.cmd/fmmv///tvk/a///etc/passwd", "/tvk/a", None, 2),
        ]
        for command, source, target, code in cases:
            with self.subTest(command=command):
                self.emulator.ok("reset")
                if source:
                    self.emulator.put(source, b"moved")
                result = self.client.write(command, b"")
                if code is None:
                    self.assertIsNone(result.error)
                    self.assertEqual(self.emulator.get(target)[0], b"moved")
                    self.assertIsNone(self.emulator.get(source))
                else:
                    self.assertEqual(result.error[0], code)
                    if source:
                        self.assertEqual(self.emulator.get(source)[0], b"moved")


class FolderTest(unittest.TestCase):
    def test_files_live_in_the_folder_with_their_mode_and_outlast_the_process(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "tvk"))
            with open(os.path.join(root, "tvk", "tvxpref"), "wb") as f:
                f.write(b"prefs on disk")
            emulator = Emulator("--root", root)
            try:
                with TftpTestClient("::1", emulator.port) as client:
                    self.assertEqual(client.read("/.cmd/udtvxpref", BLK).data, b"prefs on disk")
                    self.assertIsNone(client.write("/sys/TavrixCore1", b"image", BLK + [("perm", "0x1ED")]).error)
                    self.assertIsNone(client.write("/.cmd/fmmv///sys/TavrixCore1///sys/TavrixCore", b"").error)
                    self.assertIsNone(client.write("/tvk/tvxsetting", b"set", BLK).error)
            finally:
                emulator.stop()
            core = os.path.join(root, "sys", "TavrixCore")
            with open(core, "rb") as f:
                self.assertEqual(f.read(), b"image")
            self.assertEqual(stat.S_IMODE(os.stat(core).st_mode), 0o755)
            self.assertFalse(os.path.exists(os.path.join(root, "sys", "TavrixCore1")))
            self.assertEqual(sorted(os.listdir(os.path.join(root, "tvk"))), ["tvxpref", "tvxsetting"])
            emulator = Emulator("--root", root)
            try:
                with TftpTestClient("::1", emulator.port) as client:
                    self.assertEqual(client.read("/tvk/tvxsetting", BLK).data, b"set")
                    self.assertEqual(client.read("/sys/TavrixCore", BLK).data, b"image")
            finally:
                emulator.stop()


class PreloadTest(unittest.TestCase):
    def test_preloaded_files_and_firmware_version_survive_a_reset(self):
        with tempfile.NamedTemporaryFile() as local:
            local.write(b"preloaded prefs")
            local.flush()
            emulator = Emulator("--file", f"/tvk/tvxpref={local.name}", "--fw-version", "7",
                                "--device-type", "3")
        self.addCleanup(emulator.stop)
        with TftpTestClient("::1", emulator.port) as client:
            self.assertIsNone(client.write("/tvk/tvxpref", b"changed", BLK).error)
            emulator.ok("reset")
            self.assertEqual(client.read("/tvk/tvxpref", BLK).data, b"preloaded prefs")
            self.assertEqual(devid_of(client.read("/sys/TavrixCore", BLK).data), (3, 7))

    def test_without_firmware_the_image_is_not_found(self):
        emulator = Emulator("--no-firmware")
        self.addCleanup(emulator.stop)
        with TftpTestClient("::1", emulator.port) as client:
            client.send_request(RRQ, "/sys/TavrixCore")
            packet, _ = client.recv()
        self.assertEqual((opcode(packet), block_of(packet)), (ERROR, 1))


if __name__ == "__main__":
    unittest.main()
