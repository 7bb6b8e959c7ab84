"""Helpers of the device emulator's tests: the emulator as a child process with its control
connection, and a tiny TFTP client that follows one transfer packet by packet and keeps
every packet it got. Run as a script ("probe"), the client answers in JSON; the namespace
tests run it inside a network namespace.
"""

from __future__ import annotations

import argparse
import base64
import dataclasses
import json
import os
import select
import socket
import struct
import subprocess
import sys
import time
import unittest
from typing import Any

HERE = os.path.dirname(os.path.abspath(__file__))
EMULATOR = os.path.join(HERE, "tvx_emulator.py")

RRQ, WRQ, DATA, ACK, ERROR, OACK = 1, 2, 3, 4, 5, 6


# ---------------------------------------------------------------- the emulator process

class Emulator:
    """tvx_emulator.py on a free port with its control port; `prefix` runs it elsewhere
    (e.g. ["ip", "netns", "exec", NAME])."""

    def __init__(self, *args: str, prefix: list[str] | None = None, port: int = 0,
                 control: bool = True):
        cmd = list(prefix or []) + [sys.executable, EMULATOR, "--port", str(port),
                                    "--timeout-ms", "200", *args]
        if control:
            cmd += ["--control-port", "0"]
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, text=True)
        ready, _, _ = select.select([self.proc.stdout], [], [], 15)
        line = self.proc.stdout.readline() if ready else ""
        if not line:
            self.proc.kill()
            self.proc.wait()
            raise RuntimeError(f"the emulator did not start: {' '.join(cmd)}")
        self.ready = json.loads(line)
        self.port: int = self.ready["port"]
        self.control_port: int | None = self.ready["control_port"]
        self._conn: socket.socket | None = None
        self._reader: Any = None

    def control(self, cmd: str, **fields: Any) -> dict[str, Any]:
        return self.control_line(json.dumps({"cmd": cmd, **fields}))

    def control_line(self, line: str) -> dict[str, Any]:
        """Sends one line as it stands and returns the parsed answer."""
        if self._conn is None:
            self._conn = socket.create_connection(("127.0.0.1", self.control_port), timeout=10)
            self._reader = self._conn.makefile("r", encoding="utf-8")
        self._conn.sendall((line + "\n").encode("utf-8"))
        return json.loads(self._reader.readline())

    def ok(self, cmd: str, **fields: Any) -> dict[str, Any]:
        """A control request that must succeed."""
        answer = self.control(cmd, **fields)
        if not answer.get("ok"):
            raise AssertionError(f"control {cmd} failed: {answer}")
        return answer

    def put(self, path: str, data: bytes, mode: int | None = None) -> None:
        fields: dict[str, Any] = {"path": path, "data": base64.b64encode(data).decode()}
        if mode is not None:
            fields["mode"] = mode
        self.ok("put", **fields)

    def get(self, path: str) -> tuple[bytes, int] | None:
        answer = self.control("get", path=path)
        return (base64.b64decode(answer["data"]), answer["mode"]) if answer["ok"] else None

    def transfers(self, file: str | None = None) -> list[dict[str, Any]]:
        """The transfer log, once no transfer is still running (the emulator may see a
        client's last ACK after the client has finished)."""
        deadline = time.monotonic() + 10
        while True:
            found = [t for t in self.ok("log")["transfers"] if file is None or t["file"] == file]
            if all(t["status"] != "active" for t in found) or time.monotonic() > deadline:
                return found
            time.sleep(0.05)

    def stop(self) -> None:
        if self._conn is not None:
            self._reader.close()
            self._conn.close()
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc.stdout.close()


class EmulatorTestCase(unittest.TestCase):
    """One emulator per test class (arguments in `emulator_args`), reset before each test."""

    emulator_args: tuple[str, ...] = ()
    emulator: Emulator

    @classmethod
    def setUpClass(cls) -> None:
        cls.emulator = Emulator(*cls.emulator_args)

    @classmethod
    def tearDownClass(cls) -> None:
        cls.emulator.stop()

    def setUp(self) -> None:
        self.emulator.ok("reset")
        self.client = self.new_client()

    def new_client(self) -> "TftpTestClient":
        """A client on a socket of its own: late resends of earlier transfers never reach it."""
        client = TftpTestClient("::1", self.emulator.port)
        self.addCleanup(client.close)
        return client

    def fault(self, kind: str, **params: Any) -> None:
        self.emulator.ok("fault", kind=kind, **params)


# ---------------------------------------------------------------- the tiny client

def opcode(packet: bytes) -> int:
    return struct.unpack("!H", packet[:2])[0] if len(packet) >= 2 else -1


def block_of(packet: bytes) -> int:
    return struct.unpack("!H", packet[2:4])[0]


def request_packet(op: int, file: str, options: list[tuple[str, str]] = (), mode: str = "octet") -> bytes:
    fields = [file, mode] + [x for pair in options for x in pair]
    return struct.pack("!H", op) + b"".join(f.encode("latin-1") + b"\0" for f in fields)


def parse_oack(packet: bytes) -> list[tuple[str, str]]:
    fields = packet[2:].split(b"\0")[:-1]
    return [(fields[i].decode("latin-1"), fields[i + 1].decode("latin-1"))
            for i in range(0, len(fields) - 1, 2)]


def parse_error(packet: bytes) -> tuple[int, str]:
    return block_of(packet), packet[4:].split(b"\0")[0].decode("latin-1")


@dataclasses.dataclass
class Result:
    data: bytes = b""
    oack: list[tuple[str, str]] | None = None
    error: tuple[int, str] | None = None
    timed_out: bool = False
    peer: tuple | None = None
    requests_sent: int = 0
    received: list[bytes] = dataclasses.field(default_factory=list)

    def data_packets(self) -> list[bytes]:
        return [p for p in self.received if opcode(p) == DATA]


class TftpTestClient:
    """One socket; `read` and `write` run one lock-step transfer and keep what came back."""

    def __init__(self, host: str = "::1", port: int = 0, wait: float = 3.0, resend: float = 0.6):
        info = socket.getaddrinfo(host, port, socket.AF_UNSPEC, socket.SOCK_DGRAM, 0,
                                  socket.AI_NUMERICHOST)[0]
        self.family, self.dest = info[0], info[4]
        self.sock = socket.socket(self.family, socket.SOCK_DGRAM)
        self.sock.bind(("::" if self.family == socket.AF_INET6 else "0.0.0.0", 0))
        self.wait = wait
        self.resend = resend

    def close(self) -> None:
        self.sock.close()

    def __enter__(self) -> "TftpTestClient":
        return self

    def __exit__(self, *exc: Any) -> None:
        self.close()

    def send_request(self, op: int, file: str, options: list[tuple[str, str]] = (), mode: str = "octet") -> None:
        self.sock.sendto(request_packet(op, file, options, mode), self.dest)

    def recv(self, timeout: float | None = None) -> tuple[bytes, tuple] | None:
        self.sock.settimeout(self.wait if timeout is None else timeout)
        try:
            return self.sock.recvfrom(65536)
        except (socket.timeout, BlockingIOError):
            return None

    def _first_answer(self, op: int, file: str, options: list[tuple[str, str]], mode: str,
                      result: Result, tries: int = 4) -> bytes | None:
        """Sends the request until something answers it (as a client resends its request)."""
        for _ in range(tries):
            self.send_request(op, file, options, mode)
            result.requests_sent += 1
            got = self.recv(self.resend)
            if got:
                packet, result.peer = got
                result.received.append(packet)
                return packet
        result.timed_out = True
        return None

    def read(self, file: str, options: list[tuple[str, str]] = (), mode: str = "octet") -> Result:
        result = Result()
        packet = self._first_answer(RRQ, file, list(options), mode, result)
        if packet is None:
            return result
        blksize = 512
        data = bytearray()
        expected = 1
        while True:
            op = opcode(packet)
            if op == ERROR:
                result.error = parse_error(packet)
                break
            if op == OACK and expected == 1:
                result.oack = parse_oack(packet)
                blksize = int(dict(result.oack).get("blksize", "512"))
                self.sock.sendto(struct.pack("!HH", ACK, 0), result.peer)
            elif op == DATA:
                block = block_of(packet)
                if block == expected & 0xFFFF:
                    data += packet[4:]
                    expected += 1
                self.sock.sendto(struct.pack("!HH", ACK, block), result.peer)
                if block == (expected - 1) & 0xFFFF and len(packet) - 4 < blksize:
                    break
            got = self.recv()
            if got is None:
                result.timed_out = True
                break
            if got[1][:2] != result.peer[:2]:
                continue
            packet = got[0]
            result.received.append(packet)
        result.data = bytes(data)
        return result

    def write(self, file: str, content: bytes, options: list[tuple[str, str]] = ()) -> Result:
        result = Result()
        packet = self._first_answer(WRQ, file, list(options), "octet", result)
        if packet is None:
            return result
        op = opcode(packet)
        if op == ERROR:
            result.error = parse_error(packet)
            return result
        if op == OACK:
            result.oack = parse_oack(packet)
        elif not (op == ACK and block_of(packet) == 0):
            raise AssertionError(f"unexpected first answer {packet!r}")
        blksize = int(dict(result.oack or []).get("blksize", "512"))
        block = 1
        while True:
            chunk = content[(block - 1) * blksize: block * blksize]
            out = struct.pack("!HH", DATA, block & 0xFFFF) + chunk
            for _ in range(6):
                self.sock.sendto(out, result.peer)
                got = self._await_ack(block, result)
                if got is not None:
                    break
            else:
                result.timed_out = True
                return result
            if got == "error":
                return result
            if len(chunk) < blksize:
                return result
            block += 1

    def _await_ack(self, block: int, result: Result) -> str | None:
        """"ack", "error", or None when `resend` seconds passed since the send."""
        deadline = time.monotonic() + self.resend
        while True:
            got = self.recv(max(0.0, deadline - time.monotonic()))
            if got is None:
                return None
            packet, addr = got
            if addr[:2] != result.peer[:2]:
                continue
            result.received.append(packet)
            if opcode(packet) == ERROR:
                result.error = parse_error(packet)
                return "error"
            if opcode(packet) == ACK and block_of(packet) == block & 0xFFFF:
                return "ack"


# ---------------------------------------------------------------- probe (for namespaces)

def probe(argv: list[str]) -> int:
    """Reads one file and prints {"oack", "data", "peer", "error", "answering_ports"}."""
    parser = argparse.ArgumentParser(prog="device_test_support.py probe")
    parser.add_argument("--dest", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--file", required=True)
    parser.add_argument("--option", nargs=2, action="append", default=[])
    args = parser.parse_args(argv)
    with TftpTestClient(args.dest, args.port) as client:
        result = client.read(args.file, [tuple(o) for o in args.option])
        ports = {result.peer[1]} if result.peer else set()
        deadline = time.monotonic() + 0.5  # other answers to the same request, if any
        while (left := deadline - time.monotonic()) > 0:
            got = client.recv(left)
            if got and opcode(got[0]) in (OACK, DATA):
                ports.add(got[1][1])
    print(json.dumps({
        "oack": result.oack, "data": base64.b64encode(result.data).decode(),
        "peer": result.peer[0] if result.peer else None, "error": result.error,
        "timed_out": result.timed_out, "answering_ports": len(ports)}))
    return 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["probe"]:
        sys.exit(probe(sys.argv[2:]))
    print("usage: device_test_support.py probe --dest ADDR --port N --file NAME [--option NAME VALUE]...",
          file=sys.stderr)
    sys.exit(2)
