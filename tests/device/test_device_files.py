"""The faults, firmware forms, second peer and journal of tvx_device_files.py, which the set
transfer, device preference and firmware update tests ask of the emulator."""

import json
import os
import struct
import tempfile
import unittest

from device_test_support import Emulator, EmulatorTestCase, TftpTestClient
from test_commands import devid_of

BLK = [("blksize", "512")]
SET_RECORD = b"YTVX" + struct.pack("!I", 10) + b"TVXS" + b"UDPR\0\0\0\0\0\0"  # a TVXS chunk
PRGS_RECORD = b"YTVX" + struct.pack("!I", 4) + b"PRGS"


def kind_of(record: bytes) -> bytes:
    return record[8:12]


class AnswerFaultTest(EmulatorTestCase):
    def test_reads_are_answered_with_what_the_fault_asks_for(self):
        content = SET_RECORD + os.urandom(1000)
        cases = [  # fault, what the device must answer instead of the content
            ("wrong-class", lambda data: kind_of(data) == b"PRGS" and len(data) == 12),
            ("junk-body", lambda data: data[:4] not in (b"YTVX", b"YUND", b"YTXS")),
            ("cut-body", lambda data: data == content[: len(content) // 2]),
        ]
        for kind, expected in cases:
            with self.subTest(kind=kind):
                self.emulator.ok("reset")
                self.emulator.put("/tvk/tvxsetting", content)
                self.fault(kind, file="/tvk/tvxsetting", times=1)
                result = self.client.read("/tvk/tvxsetting", BLK)
                self.assertIsNone(result.error)
                self.assertTrue(expected(result.data), result.data[:40])
                self.assertEqual(self.client.read("/tvk/tvxsetting", BLK).data, content, "once only")

    def test_a_wrong_class_answer_to_a_program_list_is_a_set(self):
        self.emulator.put("/tvk/tvxprogset", PRGS_RECORD)
        self.fault("wrong-class")
        self.assertEqual(kind_of(self.client.read("/tvk/tvxprogset", BLK).data), b"TVXS")

    def test_a_stall_from_the_first_packet_leaves_the_request_unanswered(self):
        self.fault("stall", packet=1, file="/.cmd/fsflush")
        client = TftpTestClient("::1", self.emulator.port, wait=0.5, resend=0.3)
        self.addCleanup(client.close)
        result = client.read("/.cmd/fsflush", BLK)
        self.assertTrue(result.timed_out)
        self.assertEqual(result.received, [])

    def test_a_write_stall_leaves_reads_of_the_file_alone(self):
        self.fault("write-stall", packet=1, file="/.cmd/udtvxpref")
        self.assertIsNone(self.client.read("/.cmd/udtvxpref", BLK).error)
        client = TftpTestClient("::1", self.emulator.port, wait=0.5, resend=0.3)
        self.addCleanup(client.close)
        self.assertTrue(client.write("/.cmd/udtvxpref", b"PRFS", BLK).timed_out)

    def test_a_stall_later_in_a_transfer_stops_it(self):
        content = os.urandom(3000)
        self.emulator.put("/tvk/tvxsetting", content)
        self.fault("stall", packet=3)  # the OACK and DATA 1 go out, nothing after
        client = TftpTestClient("::1", self.emulator.port, wait=0.8)
        self.addCleanup(client.close)
        result = client.read("/tvk/tvxsetting", BLK)
        self.assertTrue(result.timed_out)
        self.assertEqual(result.data, content[:512])


class SecondPeerTest(unittest.TestCase):
    """The emulator on 127.0.0.1 with 127.0.0.2 as the second peer (all of 127/8 is loopback)."""

    def setUp(self):
        self.emulator = Emulator("--bind", "127.0.0.1", "--second-peer", "127.0.0.2",
                                 "--fault", "second-peer:file=/tvk/*")
        self.addCleanup(self.emulator.stop)

    def answers(self, client: TftpTestClient, wait: float) -> dict:
        got: dict = {}
        while (answer := client.recv(wait)) is not None:
            got.setdefault(answer[1][0], []).append(answer[0])
        return got

    def test_a_read_is_answered_from_both_addresses_with_other_content_from_the_second(self):
        self.emulator.put("/tvk/tvxsetting", SET_RECORD)
        with TftpTestClient("127.0.0.1", self.emulator.port) as client:
            client.send_request(1, "/tvk/tvxsetting")  # no options: DATA 1 comes at once
            got = self.answers(client, 0.5)
        self.assertEqual(sorted(got), ["127.0.0.1", "127.0.0.2"])
        self.assertEqual(got["127.0.0.1"][0][4:], SET_RECORD)
        second = got["127.0.0.2"][0][4:]
        self.assertEqual((second[:4], kind_of(second)), (b"YTVX", b"TVXS"))
        self.assertNotEqual(second, SET_RECORD)

    def test_a_write_acknowledged_by_the_second_peer_stores_only_what_the_device_got(self):
        with TftpTestClient("127.0.0.1", self.emulator.port) as client:
            client.send_request(2, "/tvk/tvxsetting")
            ports = {}
            while len(ports) < 2 and (answer := client.recv(2.0)) is not None:
                ports[answer[1][0]] = answer[1]
            self.assertEqual(sorted(ports), ["127.0.0.1", "127.0.0.2"])
            client.sock.sendto(struct.pack("!HH", 3, 1) + SET_RECORD, ports["127.0.0.1"])
            client.sock.sendto(struct.pack("!HH", 3, 1) + PRGS_RECORD, ports["127.0.0.2"])
            self.emulator.transfers()
        self.assertEqual(self.emulator.get("/tvk/tvxsetting")[0], SET_RECORD)


class FirmwareFormTest(unittest.TestCase):
    def read_firmware(self, *args: str) -> bytes:
        emulator = Emulator(*args)
        self.addCleanup(emulator.stop)
        with TftpTestClient("::1", emulator.port) as client:
            return client.read("/sys/TavrixCore", BLK).data

    def test_every_form_of_the_running_image(self):
        self.assertEqual(devid_of(self.read_firmware("--fw-version", "7")), (17, 7))
        self.assertEqual(devid_of(self.read_firmware("--device-type", "5")), (5, 1))
        no_devid = self.read_firmware("--firmware-form", "no-devid")
        self.assertEqual(no_devid[:4], b"\x7fELF")
        self.assertIsNone(devid_of(no_devid))
        self.assertNotEqual(self.read_firmware("--firmware-form", "not-elf")[:4], b"\x7fELF")


class JournalTest(unittest.TestCase):
    def test_requests_and_stored_writes_are_journaled_in_order(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        journal = os.path.join(folder.name, "journal")
        emulator = Emulator("--journal", journal, "--fault", "error:code=2,file=/.cmd/restart")
        self.addCleanup(emulator.stop)
        with TftpTestClient("::1", emulator.port) as client:
            self.assertIsNone(client.write("/sys/TavrixCore1", b"image", [("perm", "0x1ED")]).error)
            self.assertIsNone(client.read("/.cmd/fsflush").error)
            self.assertEqual(client.write("/.cmd/restart", b"").error[0], 2)
        emulator.transfers()
        with open(journal, encoding="utf-8") as f:
            entries = [json.loads(line) for line in f]
        self.assertEqual([(e["event"], e["file"]) for e in entries], [
            ("request", "/sys/TavrixCore1"), ("stored", "/sys/TavrixCore1"),
            ("request", "/.cmd/fsflush"), ("request", "/.cmd/restart")])
        self.assertEqual(entries[0]["options"], [["perm", "0x1ED"]])
        self.assertEqual(bytes.fromhex(entries[1]["data"]), b"image")


if __name__ == "__main__":
    unittest.main()
