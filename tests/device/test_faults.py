"""Fault injection, set through the control interface and on the command line."""

import base64
import os
import subprocess
import sys
import unittest

from device_test_support import (ACK, EMULATOR, OACK, RRQ, WRQ, Emulator, EmulatorTestCase, TftpTestClient,
                                 block_of, opcode, parse_oack)

STATUS = "/.cmd/udtvxstat"
STATUS_OPTIONS = [("blksize", "1428"), ("serno", "0"), ("hwau", "1a2b3c")]
HANDSHAKE_1A2B3C = "dvwK5w=="  # see the table in test_protocol.py


class PacketFaultTest(EmulatorTestCase):
    def test_a_dropped_packet_is_made_good_by_a_resend(self):
        content = os.urandom(1300)
        cases = [  # transfer direction, number of the dropped packet the device sends
            ("read", 1),   # the OACK
            ("read", 2),   # DATA 1
            ("write", 1),  # the OACK
            ("write", 2),  # ACK 1
            ("write", 4),  # the last ACK
        ]
        for direction, packet in cases:
            with self.subTest(direction=direction, packet=packet):
                self.emulator.ok("reset")
                self.emulator.put("/tvk/tvxsetting", content)
                self.fault("drop", packet=packet, times=1)
                if direction == "read":
                    result = self.client.read("/tvk/tvxsetting", [("blksize", "512")])
                    self.assertEqual(result.data, content)
                else:
                    result = self.client.write("/tvk/tvxsetting", content, [("blksize", "512")])
                    self.assertEqual(self.emulator.get("/tvk/tvxsetting")[0], content)
                self.assertIsNone(result.error)
                self.assertFalse(result.timed_out)
                [record] = self.emulator.transfers()
                self.assertEqual(record["dropped"], 1)
                self.assertEqual(record["status"], "ok")

    def test_a_duplicated_data_block_arrives_twice(self):
        content = os.urandom(1300)
        self.emulator.put("/tvk/tvxsetting", content)
        self.fault("dup", packet=2)
        result = self.client.read("/tvk/tvxsetting", [("blksize", "512")])
        self.assertEqual(result.data, content)
        self.assertEqual([block_of(p) for p in result.data_packets()], [1, 1, 2, 3])

    def test_a_dropped_request_makes_the_client_send_it_again(self):
        self.fault("drop", dir="recv", packet=1, times=1)
        result = self.client.read(STATUS, STATUS_OPTIONS)
        self.assertEqual(result.requests_sent, 2)
        self.assertEqual([t["status"] for t in self.emulator.transfers()], ["dropped", "ok"])

    def test_a_duplicated_request_is_answered_from_two_ports(self):
        self.fault("dup", dir="recv", packet=1)
        self.client.send_request(RRQ, STATUS, STATUS_OPTIONS)
        answers = [self.client.recv(), self.client.recv()]
        self.assertEqual([opcode(p) for p, _ in answers], [OACK, OACK])
        self.assertNotEqual(answers[0][1][1], answers[1][1][1])

    def test_a_dropped_client_packet_is_ignored(self):
        content = os.urandom(1300)
        self.fault("drop", dir="recv", packet=3)  # the client's DATA 2
        result = self.client.write("/tvk/tvxsetting", content, [("blksize", "512")])
        self.assertIsNone(result.error)
        self.assertEqual(self.emulator.get("/tvk/tvxsetting")[0], content)
        self.assertEqual(self.emulator.transfers()[0]["dropped"], 1)

    def test_a_delayed_answer_comes_after_the_answer_to_a_later_request(self):
        self.fault("delay", file=STATUS, packet=1, ms=1500)
        self.emulator.put("/tvk/tvxsetting", b"quick")
        with TftpTestClient("::1", self.emulator.port) as other:
            self.client.send_request(RRQ, STATUS, STATUS_OPTIONS)
            quick = other.read("/tvk/tvxsetting", [("blksize", "1428")])
            self.assertEqual(quick.data, b"quick")
            self.assertIsNone(self.client.recv(0))
            packet, _ = self.client.recv()
        self.assertEqual(opcode(packet), OACK)


class AnswerFaultTest(EmulatorTestCase):
    def test_error_fault_answers_matching_requests_for_its_number_of_times(self):
        self.emulator.put("/tvk/tvxsetting", b"set")
        cases = [  # fault parameters, operation, file, expected error code of the first request
            ({}, RRQ, "/tvk/tvxsetting", 2),
            ({"file": "/tvk/tvxsetting"}, WRQ, "/tvk/tvxsetting", 2),
            ({"code": 3, "file": "/tvk/*"}, WRQ, "/tvk/tvxprogset", 3),
            ({"file": "/tvk/tvxprogset"}, RRQ, "/tvk/tvxsetting", None),
        ]
        for params, op, file, code in cases:
            with self.subTest(params=params, file=file):
                self.emulator.ok("clear-faults")
                self.fault("error", times=1, **params)
                for expected in (code, None):
                    result = (self.client.read(file, [("blksize", "1428")]) if op == RRQ
                              else self.client.write(file, b"set", [("blksize", "1428")]))
                    self.assertEqual(result.error[0] if result.error else None, expected)

    def test_bad_block_size_is_put_in_the_option_acknowledgement(self):
        for value in ("1429", "7", "abc"):
            with self.subTest(value=value):
                self.emulator.ok("clear-faults")
                self.fault("bad-blksize", value=value)
                client = self.new_client()  # the earlier case's transfer still resends its OACK
                client.send_request(RRQ, STATUS, STATUS_OPTIONS)
                packet, _ = client.recv()
                self.assertEqual(parse_oack(packet), [("blksize", value), ("serno", "TVX-000001"),
                                                      ("hwau", HANDSHAKE_1A2B3C)])

    def test_an_extra_option_is_added_to_the_option_acknowledgement(self):
        self.fault("extra-option", name="devid", value="17")
        self.client.send_request(RRQ, STATUS, STATUS_OPTIONS)
        packet, _ = self.client.recv()
        self.assertEqual(parse_oack(packet), [("blksize", "1428"), ("serno", "TVX-000001"),
                                              ("hwau", HANDSHAKE_1A2B3C), ("devid", "17")])

    def test_without_option_acknowledgement_transfers_use_512_byte_blocks_and_no_mode(self):
        content = os.urandom(1000)
        self.emulator.put("/tvk/tvxsetting", content)
        self.fault("no-oack")
        read = self.client.read("/tvk/tvxsetting", [("blksize", "1428")])
        self.assertIsNone(read.oack)
        self.assertEqual([(block_of(p), len(p) - 4) for p in read.data_packets()], [(1, 512), (2, 488)])
        self.assertEqual(read.data, content)
        written = self.client.write("/sys/TavrixCore1", content, [("blksize", "1428"), ("perm", "0x1ED")])
        self.assertEqual(opcode(written.received[0]), ACK)
        self.assertIsNone(written.oack)
        self.assertEqual(self.emulator.get("/sys/TavrixCore1"), (content, 0o644))

    def test_an_impostor_answers_a_well_formed_but_wrong_handshake(self):
        self.fault("impostor")
        result = self.client.read(STATUS, STATUS_OPTIONS)
        options = dict(result.oack)
        self.assertEqual(options["serno"], "TVX-000001")
        self.assertNotEqual(options["hwau"], HANDSHAKE_1A2B3C)
        self.assertEqual(len(base64.b64decode(options["hwau"], validate=True)), 4)

    def test_a_refused_rename_answers_error_2_and_leaves_the_files(self):
        self.emulator.put("/sys/TavrixCore1", b"new")
        self.fault("refuse-rename")
        result = self.client.write("/.cmd/fmmv///sys/TavrixCore1///sys/TavrixCore", b"")
        self.assertEqual(result.error[0], 2)
        self.assertEqual(self.emulator.get("/sys/TavrixCore1")[0], b"new")
        self.assertNotEqual(self.emulator.get("/sys/TavrixCore")[0], b"new")
        self.assertIsNone(self.client.write("/tvk/tvxsetting", b"set").error)


class ControlTest(EmulatorTestCase):
    def test_bad_control_requests_are_answered_with_an_error(self):
        cases = [
            '{"cmd": "fault", "kind": "explode"}',
            '{"cmd": "fault", "kind": "drop", "ms": 5}',
            '{"cmd": "fault", "kind": "drop", "packet": 0}',
            '{"cmd": "fault", "kind": "drop", "dir": "sideways"}',
            '{"cmd": "put", "path": "/etc/passwd", "data": ""}',
            '{"cmd": "put", "path": "/tvk/x", "data": "not base64!"}',
            '{"cmd": "get", "path": "/tvk/missing"}',
            '{"cmd": "nosuch"}',
            'not json',
            '[1, 2]',
        ]
        for line in cases:
            with self.subTest(line=line):
                answer = self.emulator.control_line(line)
                self.assertFalse(answer["ok"])
                self.assertTrue(answer["error"])
        self.assertEqual(self.emulator.ok("faults")["faults"], [])


class CommandLineFaultTest(unittest.TestCase):
    def test_faults_given_on_the_command_line_apply(self):
        emulator = Emulator("--fault", "error:code=3,file=/tvk/tvxsetting", "--fault", "impostor:times=1")
        self.addCleanup(emulator.stop)
        kinds = [(f["kind"], f["times"]) for f in emulator.ok("faults")["faults"]]
        self.assertEqual(kinds, [("error", 0), ("impostor", 1)])
        with TftpTestClient("::1", emulator.port) as client:
            for _ in range(2):
                self.assertEqual(client.read("/tvk/tvxsetting", [("blksize", "1428")]).error[0], 3)
            answers = [dict(client.read(STATUS, STATUS_OPTIONS).oack)["hwau"] for _ in range(2)]
        self.assertNotEqual(answers[0], HANDSHAKE_1A2B3C)
        self.assertEqual(answers[1], HANDSHAKE_1A2B3C)

    def test_a_malformed_fault_is_a_usage_error(self):
        for spec in ("explode", "drop:packet", "drop:speed=3", "delay:ms=-1"):
            with self.subTest(spec=spec):
                run = subprocess.run([sys.executable, EMULATOR, "--port", "0", "--fault", spec],
                                     capture_output=True, text=True, timeout=30)
                self.assertEqual(run.returncode, 2)
                self.assertIn("--fault", run.stderr)


if __name__ == "__main__":
    unittest.main()
