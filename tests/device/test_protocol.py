"""The emulator as a TFTP peer: option negotiation, the status handshake, block boundaries,
transfer ports, retransmission and refusals."""

import os
import struct
import unittest

from device_test_support import (ACK, DATA, ERROR, OACK, RRQ, WRQ, Emulator, EmulatorTestCase,
                                 TftpTestClient, block_of, opcode, parse_oack)

STATUS = "/.cmd/udtvxstat"

# Expected "hwau" answers made with openssl, independently of the emulator:
#   printf 'TAVRIX17\0%s\0' CHALLENGE | openssl dgst -sha256 -binary | head -c4 | base64
HANDSHAKES = [
    ("TAVRIX17", "0", "ozaRwQ=="),
    ("TAVRIX17", "1a2b3c", "dvwK5w=="),
    ("TAVRIX17", "ffffff", "GyMxeQ=="),
    ("ABCDEFGH", "0", "01LSHA=="),
    ("ABCDEFGH", "7f3e", "+AwU2Q=="),
]


class StatusReadTest(EmulatorTestCase):
    emulator_args = ("--serial", "SN-4711")

    def test_status_read_acknowledges_block_size_serial_and_handshake_in_request_order(self):
        for constant, challenge, expected in HANDSHAKES:
            with self.subTest(constant=constant, challenge=challenge):
                if constant != "TAVRIX17":  # the default of --handshake-constant
                    self.emulator.ok("set", handshake_constant=constant)
                result = self.client.read(STATUS, [("blksize", "1428"), ("serno", "0"), ("hwau", challenge)])
                self.assertIsNone(result.error)
                self.assertEqual(result.oack, [("blksize", "1428"), ("serno", "SN-4711"), ("hwau", expected)])
                self.assertEqual(result.data, b"serno=SN-4711\n")

    def test_serial_changed_at_run_time_is_answered(self):
        self.emulator.ok("set", serial="SN-2")
        result = self.client.read(STATUS, [("serno", "0")])
        self.assertEqual(result.oack, [("serno", "SN-2")])


class NegotiationTest(EmulatorTestCase):
    def test_block_size_is_granted_up_to_1428_and_bad_values_are_not_acknowledged(self):
        content = os.urandom(3000)
        self.emulator.put("/tvk/tvxsetting", content)
        cases = [  # requested blksize text, granted size (None: no OACK, plain 512-byte blocks)
            ("1428", 1428), ("8", 8), ("512", 512), ("4096", 1428), ("65464", 1428),
            ("7", None), ("0", None), ("abc", None), ("", None),
        ]
        for requested, granted in cases:
            with self.subTest(blksize=requested):
                result = self.client.read("/tvk/tvxsetting", [("blksize", requested)])
                self.assertEqual(result.data, content)
                if granted is None:
                    self.assertIsNone(result.oack)
                    size = 512
                else:
                    self.assertEqual(result.oack, [("blksize", str(granted))])
                    size = granted
                packets = result.data_packets()
                self.assertTrue(all(len(p) - 4 == size for p in packets[:-1]))
                self.assertLess(len(packets[-1]) - 4, size)

    def test_option_names_are_matched_without_regard_to_case_and_answered_in_lower_case(self):
        result = self.client.read(STATUS, [("BLKSIZE", "1024"), ("SerNo", "0")])
        self.assertEqual(result.oack, [("blksize", "1024"), ("serno", "TVX-000001")])

    def test_unknown_options_are_ignored(self):
        result = self.client.read(STATUS, [("tsize", "0"), ("timeout", "5")])
        self.assertIsNone(result.oack)
        self.assertEqual(result.data, b"serno=TVX-000001\n")

    def test_write_without_options_is_answered_with_ack_0(self):
        self.client.send_request(WRQ, "/tvk/tvxprogset")
        packet, _ = self.client.recv()
        self.assertEqual(packet, struct.pack("!HH", ACK, 0))


class BlockBoundaryTest(EmulatorTestCase):
    def test_files_round_trip_and_a_multiple_of_the_block_size_ends_with_an_empty_block(self):
        for length in (0, 1, 511, 512, 1024, 1025):
            with self.subTest(length=length):
                content = os.urandom(length)
                written = self.client.write("/tvk/tvxsetting", content, [("blksize", "512")])
                self.assertIsNone(written.error)
                self.assertFalse(written.timed_out)
                self.assertEqual(self.emulator.get("/tvk/tvxsetting")[0], content)
                result = self.client.read("/tvk/tvxsetting", [("blksize", "512")])
                self.assertEqual(result.data, content)
                packets = result.data_packets()
                self.assertEqual(len(packets), length // 512 + 1)
                self.assertEqual(len(packets[-1]) - 4, length % 512)


class TransferPortTest(EmulatorTestCase):
    def test_every_request_is_answered_from_a_fresh_port(self):
        ports = set()
        for _ in range(3):
            result = self.client.read(STATUS, [("blksize", "1428")])
            self.assertNotEqual(result.peer[1], self.emulator.port)
            ports.add(result.peer[1])
        self.assertEqual(len(ports), 3)

    def test_a_stranger_gets_error_5_and_the_transfer_goes_on(self):
        content = os.urandom(2000)
        self.emulator.put("/tvk/tvxsetting", content)
        self.client.send_request(RRQ, "/tvk/tvxsetting", [("blksize", "1024")])
        packet, peer = self.client.recv()
        self.assertEqual(opcode(packet), OACK)
        with TftpTestClient("::1", peer[1]) as stranger:
            stranger.sock.sendto(struct.pack("!HH", ACK, 0), peer)
            answer, _ = stranger.recv()
        self.assertEqual(opcode(answer), ERROR)
        self.assertEqual(block_of(answer), 5)
        data = bytearray()
        self.client.sock.sendto(struct.pack("!HH", ACK, 0), peer)
        while True:
            packet, _ = self.client.recv()
            data += packet[4:]
            self.client.sock.sendto(struct.pack("!HH", ACK, block_of(packet)), peer)
            if len(packet) - 4 < 1024:
                break
        self.assertEqual(bytes(data), content)

    def test_a_request_repeated_before_the_first_answer_starts_one_transfer(self):
        self.fault("delay", packet=1, ms=400)
        for _ in range(3):
            self.client.send_request(RRQ, STATUS, [("blksize", "1428")])
        packet, peer = self.client.recv()
        self.assertEqual(opcode(packet), OACK)
        self.assertEqual(len(self.emulator.transfers(STATUS)), 1)


class RetransmissionTest(EmulatorTestCase):
    def test_an_unacknowledged_block_is_sent_again(self):
        self.emulator.put("/tvk/tvxsetting", b"x" * 600)
        self.client.send_request(RRQ, "/tvk/tvxsetting")
        first, peer = self.client.recv()
        again, _ = self.client.recv()
        self.assertEqual(first, again)
        self.assertEqual((opcode(first), block_of(first)), (DATA, 1))

    def test_a_repeated_data_block_is_acknowledged_again_and_stored_once(self):
        self.client.send_request(WRQ, "/tvk/tvxsetting")
        _, peer = self.client.recv()
        block1 = struct.pack("!HH", DATA, 1) + b"a" * 512
        for _ in range(2):
            self.client.sock.sendto(block1, peer)
            self.assertEqual(self.client.recv()[0], struct.pack("!HH", ACK, 1))
        self.client.sock.sendto(struct.pack("!HH", DATA, 2) + b"b", peer)
        self.assertEqual(self.client.recv()[0], struct.pack("!HH", ACK, 2))
        self.assertEqual(self.emulator.get("/tvk/tvxsetting")[0], b"a" * 512 + b"b")

    def test_a_lost_last_ack_is_repeated_when_the_last_block_comes_again(self):
        self.client.send_request(WRQ, "/tvk/tvxsetting")
        _, peer = self.client.recv()
        last = struct.pack("!HH", DATA, 1) + b"end"
        for _ in range(2):
            self.client.sock.sendto(last, peer)
            self.assertEqual(self.client.recv()[0], struct.pack("!HH", ACK, 1))
        self.assertEqual(self.emulator.get("/tvk/tvxsetting")[0], b"end")

    def test_a_silent_client_makes_the_transfer_give_up(self):
        self.client.send_request(RRQ, STATUS, [("blksize", "1428")])
        copies = 0
        while self.client.recv(1.5) is not None:
            copies += 1
        self.assertEqual(copies, 6)  # the OACK and --retries 5 resends
        [record] = self.emulator.transfers(STATUS)
        self.assertEqual(record["status"], "timeout")

    def test_an_error_from_the_client_ends_the_transfer(self):
        self.client.send_request(RRQ, STATUS, [("blksize", "1428")])
        _, peer = self.client.recv()
        self.client.sock.sendto(struct.pack("!HH", ERROR, 8) + b"error\0", peer)
        self.assertIsNone(self.client.recv(0.6))
        [record] = self.emulator.transfers(STATUS)
        self.assertEqual((record["status"], record["error"], record["error_from"]), ("error", 8, "client"))


class RefusalTest(EmulatorTestCase):
    def test_refused_requests_get_the_right_error_code(self):
        self.emulator.put("/tvk/tvxsetting", b"set")
        cases = [  # operation, file name, mode, expected TFTP error code
            (RRQ, "/tvk/missing", "octet", 1),
            (RRQ, "/etc/passwd", "octet", 1),
            (WRQ, "/etc/passwd", "octet", 2),
            (WRQ, "/tvk/../x", "octet", 2),
            (WRQ, "/tvk/sub/x", "octet", 2),
            (RRQ, "/.cmd/nosuch", "octet", 1),
            (WRQ, "/.cmd/nosuch", "octet", 1),
            (WRQ, "/.cmd/udtvxstat", "octet", 4),
            (RRQ, "/.cmd/restart", "octet", 4),
            (RRQ, "/tvk/tvxsetting", "netascii", 4),
        ]
        for op, file, mode, code in cases:
            with self.subTest(op=op, file=file, mode=mode):
                self.client.send_request(op, file, [("blksize", "1428")], mode)
                packet, peer = self.client.recv()
                self.assertEqual(opcode(packet), ERROR)
                self.assertEqual(block_of(packet), code)
                self.assertNotEqual(peer[1], self.emulator.port)

    def test_a_block_longer_than_the_block_size_is_refused_with_error_4(self):
        self.client.send_request(WRQ, "/tvk/tvxsetting", [("blksize", "16")])
        packet, peer = self.client.recv()
        self.assertEqual(parse_oack(packet), [("blksize", "16")])
        self.client.sock.sendto(struct.pack("!HH", DATA, 1) + b"x" * 17, peer)
        answer, _ = self.client.recv()
        self.assertEqual((opcode(answer), block_of(answer)), (ERROR, 4))
        self.assertIsNone(self.emulator.get("/tvk/tvxsetting"))

    def test_malformed_requests_are_ignored(self):
        for packet in (b"", b"\x00", b"\x00\x01/tvk/x", b"\x00\x03\x00\x01", b"\x00\x01\x00octet\x00"):
            with self.subTest(packet=packet):
                self.client.sock.sendto(packet, self.client.dest)
        self.assertIsNone(self.client.recv(0.3))
        self.assertEqual(self.emulator.transfers(), [])


class Ipv4Test(unittest.TestCase):
    def test_reads_and_writes_over_ipv4(self):
        emulator = Emulator("--bind", "127.0.0.1")
        self.addCleanup(emulator.stop)
        self.assertEqual(emulator.ready["family"], "ipv4")
        content = os.urandom(3000)
        with TftpTestClient("127.0.0.1", emulator.port) as client:
            self.assertIsNone(client.write("/tvk/tvxprogset", content, [("blksize", "1428")]).error)
            result = client.read("/tvk/tvxprogset", [("blksize", "1428")])
        self.assertEqual(result.data, content)
        self.assertEqual(result.peer[0], "127.0.0.1")


if __name__ == "__main__":
    unittest.main()
