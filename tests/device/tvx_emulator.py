#!/usr/bin/env python3
"""Device emulator: stands in for the synthesizer on the device link in tests.

A TFTP server (RFC 1350 with the option negotiation of RFC 2347 and the block size of
RFC 2348) over UDP that keeps the device's files ("/tvk/...", "/sys/..."), runs its command
files ("/.cmd/..."), answers the discovery status read with its serial number and handshake,
and injects faults on request. Standard library only; shares nothing with the C++ client.

Machine interface:
- once every socket is bound, one JSON line on stdout:
  {"event": "ready", "port": P, "control_port": C or null, "bind": "...", "family": "ipv6"}
- with --control-port, JSON lines over loopback TCP: one answer line per request line
  (see CONTROL_HELP or --help).

Each request is answered from a fresh socket (its own port), lock-step, with retransmission
of the emulator's last packet after --timeout-ms. A repeated request from the same client
port that arrives before the client answered the first one is taken as the client's resend
and dropped (the transfer retransmits by itself).
"""

from __future__ import annotations

import argparse
import base64
import binascii
import collections
import dataclasses
import errno
import fnmatch
import hashlib
import ipaddress
import json
import logging
import os
import re
import selectors
import signal
import socket
import socketserver
import struct
import sys
import tempfile
import threading
import time
from typing import Any, Callable

import tvx_device_files as device_files  # the transfer, preference and firmware test hooks

DEFAULT_PORT = 61020
DEFAULT_BIND = "::1"
DEFAULT_HANDSHAKE_CONSTANT = "TAVRIX17"
DEFAULT_SERIAL = "TVX-000001"
DEVICE_TYPE = 17

RRQ, WRQ, DATA, ACK, ERROR, OACK = 1, 2, 3, 4, 5, 6
DEFAULT_BLKSIZE = 512
MIN_BLKSIZE = 8
MAX_BLKSIZE = 1428
MAX_FILE_SIZE = 64 << 20
DALLY_SECONDS = 3.0
LOG_LIMIT = 1000

ERROR_TEXTS = {
    0: "Not defined",
    1: "File not found",
    2: "Access violation",
    3: "Disk full or allocation exceeded",
    4: "Illegal TFTP operation",
    5: "Unknown transfer ID",
    6: "File already exists",
    7: "No such user",
    8: "Option negotiation failed",
}

STORE_AREAS = ("tvk", "sys")
NAME_RE = re.compile(r"[A-Za-z0-9_][A-Za-z0-9._+-]{0,127}\Z")

STATUS_CMD = "/.cmd/udtvxstat"
FLUSH_CMD = "/.cmd/fsflush"
PREF_CMD = "/.cmd/udtvxpref"
SET_CMD = "/.cmd/udtvxset"
PRGSET_CMD = "/.cmd/udtvxprgset"
RESTART_CMD = "/.cmd/restart"
RENAME_CMD = "/.cmd/fmmv"
PREF_FILE = "/tvk/tvxpref"
FIRMWARE_FILE = "/sys/TavrixCore"

READ_COMMANDS = (STATUS_CMD, FLUSH_CMD, PREF_CMD)
WRITE_COMMANDS = (PREF_CMD, SET_CMD, PRGSET_CMD, RESTART_CMD)
# Commands that take over what they are given; the key names the slot in "state".
TAKE_OVER = {SET_CMD: "set", PRGSET_CMD: "prgset", PREF_CMD: "pref"}

log = logging.getLogger("tvx-emulator")


# ---------------------------------------------------------------- packets and handshake

def pack_data(block: int, payload: bytes) -> bytes:
    return struct.pack("!HH", DATA, block & 0xFFFF) + payload


def pack_ack(block: int) -> bytes:
    return struct.pack("!HH", ACK, block & 0xFFFF)


def pack_error(code: int, text: str | None = None) -> bytes:
    message = ERROR_TEXTS.get(code, "Error") if text is None else text
    return struct.pack("!HH", ERROR, code) + message.encode("latin-1", "replace") + b"\0"


def pack_oack(options: list[tuple[str, str]]) -> bytes:
    body = b"".join(n.encode("latin-1", "replace") + b"\0" + v.encode("latin-1", "replace") + b"\0"
                    for n, v in options)
    return struct.pack("!H", OACK) + body


@dataclasses.dataclass
class Request:
    """A parsed RRQ or WRQ; texts are decoded as Latin-1 so that every byte survives."""
    op: int
    file: str
    mode: str
    options: list[tuple[str, str]]

    def option(self, name: str) -> str | None:
        for n, v in self.options:
            if n.lower() == name:
                return v
        return None


def parse_request(packet: bytes) -> Request | None:
    if len(packet) < 4 or packet[-1] != 0:
        return None
    op = struct.unpack("!H", packet[:2])[0]
    if op not in (RRQ, WRQ):
        return None
    fields = [f.decode("latin-1") for f in packet[2:-1].split(b"\0")]
    if len(fields) < 2 or not fields[0]:
        return None
    options: list[tuple[str, str]] = []
    seen: set[str] = set()
    for i in range(2, len(fields) - 1, 2):  # an incomplete last pair is ignored
        name, value = fields[i], fields[i + 1]
        if name.lower() not in seen:  # the first of repeated options counts
            seen.add(name.lower())
            options.append((name, value))
    return Request(op, fields[0], fields[1].lower(), options)


def handshake_answer(constant: str, challenge: str) -> str:
    """The "hwau" answer: base64 of the first 4 bytes of SHA-256(constant NUL challenge NUL)."""
    digest = hashlib.sha256(
        constant.encode("utf-8") + b"\0" + challenge.encode("latin-1") + b"\0").digest()
    return base64.b64encode(digest[:4]).decode("ascii")


def impostor_answer(constant: str, challenge: str) -> str:
    """A well-formed answer that is certain to differ from the right one."""
    right = base64.b64decode(handshake_answer(constant, challenge))
    return base64.b64encode(bytes(b ^ 0xFF for b in right)).decode("ascii")


def parse_decimal(text: str) -> int | None:
    return int(text) if re.fullmatch(r"[0-9]{1,9}", text) else None


def parse_perm(text: str) -> int | None:
    """A file mode sent as "0x" and hexadecimal digits ("0x1ED" is 0755)."""
    m = re.fullmatch(r"0[xX]([0-9A-Fa-f]{1,4})", text)
    if not m:
        return None
    mode = int(m.group(1), 16)
    return mode if mode <= 0o7777 else None


def make_firmware_image(device_type: int, version: int) -> bytes:
    """A minimal 32-bit little-endian ELF file whose section "devid" holds u16 type, u16 version."""
    names = b"\0.shstrtab\0devid\0"
    devid = struct.pack("<HH", device_type & 0xFFFF, version & 0xFFFF) + b"\0" * 4
    names_off = 52
    devid_off = (names_off + len(names) + 3) & ~3
    shoff = (devid_off + len(devid) + 3) & ~3
    ident = b"\x7fELF" + bytes([1, 1, 1]) + b"\0" * 9
    header = ident + struct.pack("<HHIIIIIHHHHHH", 2, 0, 1, 0, 0, shoff, 0, 52, 0, 0, 40, 3, 1)
    null_section = b"\0" * 40
    names_section = struct.pack("<10I", 1, 3, 0, 0, names_off, len(names), 0, 0, 1, 0)
    devid_section = struct.pack("<10I", 11, 1, 2, 0, devid_off, len(devid), 0, 0, 4, 0)
    image = bytearray(header)
    image += names
    image += b"\0" * (devid_off - len(image))
    image += devid
    image += b"\0" * (shoff - len(image))
    image += null_section + names_section + devid_section
    return bytes(image)


def normalise_name(name: str) -> str:
    return name if name.startswith("/") else "/" + name


def is_storable(path: str) -> bool:
    parts = path.split("/")
    return len(parts) == 3 and parts[0] == "" and parts[1] in STORE_AREAS and bool(NAME_RE.match(parts[2]))


def parse_rename(file: str) -> tuple[str, str] | None:
    """"/.cmd/fmmv" "//" source "//" target; the paths may keep or drop their leading "/"."""
    rest = file[len(RENAME_CMD):]
    if not rest.startswith("//"):
        return None
    rest = rest[2:]
    cut = rest.find("//")
    if cut <= 0:
        return None
    return normalise_name(rest[:cut]), normalise_name(rest[cut + 2:])


# ---------------------------------------------------------------- faults

FAULT_PARAMS: dict[str, set[str]] = {
    "drop": {"packet", "dir"},
    "dup": {"packet", "dir"},
    "delay": {"packet", "ms"},
    "error": {"code"},
    "bad-blksize": {"value"},
    "extra-option": {"name", "value"},
    "no-oack": set(),
    "impostor": set(),
    "refuse-rename": set(),
}
FAULT_PARAMS.update(device_files.FAULT_PARAMS)
COMMON_FAULT_PARAMS = {"file", "times"}


@dataclasses.dataclass
class Fault:
    """One injected fault for requests whose file matches `file`; it takes effect `times`
    times (0: every time), e.g. drop:packet=2,times=1 drops one packet in all."""
    kind: str
    file: str = "*"
    times: int = 0
    packet: int = 1     # drop, dup: the Nth packet of the transfer; delay: 0 means every packet
    dir: str = "send"   # send: packets the device sends; recv: packets it receives (1 = the request)
    ms: int = 500
    code: int = 2
    value: str = "1429"
    name: str = "tsize"
    id: int = 0
    used: int = 0

    def spent(self) -> bool:
        return self.times != 0 and self.used >= self.times

    def to_json(self) -> dict[str, Any]:
        keys = ["id", "kind", "file", "times", "used"] + sorted(FAULT_PARAMS[self.kind])
        return {k: getattr(self, k) for k in keys}


def make_fault(fields: dict[str, Any]) -> Fault:
    """Builds a fault from its kind and parameters; raises ValueError on anything unknown."""
    kind = fields.get("kind")
    if kind not in FAULT_PARAMS:
        raise ValueError(f"unknown fault kind {kind!r}; kinds: {', '.join(FAULT_PARAMS)}")
    extra = set(fields) - {"kind"} - FAULT_PARAMS[kind] - COMMON_FAULT_PARAMS
    if extra:
        raise ValueError(f"fault {kind} takes no {', '.join(sorted(extra))}")
    fault = Fault(kind)
    if kind == "delay":
        fault.packet = 0
    if kind == "refuse-rename":
        fault.file = RENAME_CMD + "*"
    for key in ("packet", "ms", "code", "times"):
        if key in fields:
            value = int(fields[key])
            if value < 0 or (key == "code" and value > 0xFFFF):
                raise ValueError(f"{key} out of range: {value}")
            setattr(fault, key, value)
    if "file" in fields:
        fault.file = normalise_name(str(fields["file"]))
    if kind == "extra-option":
        fault.value = "0"
    if "value" in fields:
        fault.value = str(fields["value"])
    if "name" in fields:
        fault.name = str(fields["name"])
        if not fault.name or "\0" in fault.name:
            raise ValueError("name is a text without NUL")
    if "dir" in fields:
        if fields["dir"] not in ("send", "recv"):
            raise ValueError("dir is send or recv")
        fault.dir = fields["dir"]
    if kind in ("drop", "dup") and fault.packet < 1:
        raise ValueError("packet counts from 1")
    return fault


def parse_fault_spec(spec: str) -> Fault:
    """KIND[:KEY=VALUE[,KEY=VALUE...]], e.g. "drop:packet=2,file=/tvk/*"."""
    kind, _, params = spec.partition(":")
    fields: dict[str, Any] = {"kind": kind.strip()}
    for item in filter(None, (p.strip() for p in params.split(","))):
        key, sep, value = item.partition("=")
        if not sep:
            raise ValueError(f"expected KEY=VALUE, got {item!r}")
        fields[key.strip()] = value.strip()
    return make_fault(fields)


# ---------------------------------------------------------------- the device

class TftpFail(Exception):
    """A request or transfer the device refuses with a TFTP error."""

    def __init__(self, code: int, text: str | None = None):
        super().__init__(code, text)
        self.code = code
        self.text = text


class FileStore:
    """The device's own files: in memory, or in a folder (DIR/tvk/NAME, DIR/sys/NAME)."""

    def __init__(self, folder: str | None):
        self.folder = folder
        self.files: dict[str, tuple[bytes, int]] = {}

    def _path(self, path: str) -> str:
        assert self.folder is not None and is_storable(path)
        return os.path.join(self.folder, *path.split("/")[1:])

    def get(self, path: str) -> tuple[bytes, int] | None:
        if not is_storable(path):
            return None
        if self.folder is None:
            return self.files.get(path)
        try:
            with open(self._path(path), "rb") as f:
                return f.read(), os.fstat(f.fileno()).st_mode & 0o7777
        except OSError:
            return None

    def put(self, path: str, data: bytes, mode: int | None = None) -> None:
        mode = 0o644 if mode is None else mode
        if self.folder is None:
            self.files[path] = (bytes(data), mode)
            return
        target = self._path(path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        fd, temp = tempfile.mkstemp(dir=os.path.dirname(target), prefix=".incoming-")
        try:
            with os.fdopen(fd, "wb") as f:
                f.write(data)
                f.flush()
                os.fsync(f.fileno())
            os.chmod(temp, mode)
            os.replace(temp, target)
        except BaseException:
            try:
                os.unlink(temp)
            except OSError:
                pass
            raise

    def delete(self, path: str) -> bool:
        if not is_storable(path):
            return False
        if self.folder is None:
            return self.files.pop(path, None) is not None
        try:
            os.unlink(self._path(path))
            return True
        except OSError:
            return False

    def rename(self, source: str, target: str) -> bool:
        if not (is_storable(source) and is_storable(target)):
            return False
        if self.folder is None:
            if source not in self.files:
                return False
            self.files[target] = self.files.pop(source)
            return True
        try:
            os.makedirs(os.path.dirname(self._path(target)), exist_ok=True)
            os.replace(self._path(source), self._path(target))
            return True
        except OSError:
            return False

    def listing(self) -> list[dict[str, Any]]:
        if self.folder is None:
            return [{"path": p, "size": len(d), "mode": m} for p, (d, m) in sorted(self.files.items())]
        result = []
        for area in STORE_AREAS:
            try:
                names = sorted(os.listdir(os.path.join(self.folder, area)))
            except OSError:
                continue
            for name in names:
                path = f"/{area}/{name}"
                entry = self.get(path)
                if entry is not None:
                    result.append({"path": path, "size": len(entry[0]), "mode": entry[1]})
        return result


class Device:
    """Files, command state, faults and the transfer log; every method locks self.lock."""

    def __init__(self, store: FileStore, serial: str, constant: str, firmware: bytes | None):
        self.lock = threading.RLock()
        self.store = store
        self.serial = serial
        self.constant = constant
        self.firmware = firmware
        self.faults: list[Fault] = []
        self.next_fault_id = 1
        self.transfers: collections.deque[dict[str, Any]] = collections.deque(maxlen=LOG_LIMIT)
        self.next_transfer_id = 1
        self.reset_state()
        if firmware is not None and store.get(FIRMWARE_FILE) is None:
            store.put(FIRMWARE_FILE, firmware, 0o755)
        self.initial = (serial, constant, dict(store.files))

    def reset_state(self) -> None:
        with self.lock:
            self.flushes = 0
            self.restarts = 0
            self.taken: dict[str, bytes | None] = {slot: None for slot in TAKE_OVER.values()}

    def reset(self) -> None:
        """Back to the state after start: no faults, empty log; in memory also the files."""
        with self.lock:
            self.faults.clear()
            self.transfers.clear()
            self.reset_state()
            self.serial, self.constant, files = self.initial
            if self.store.folder is None:
                self.store.files = dict(files)

    # faults and log

    def add_fault(self, fault: Fault) -> Fault:
        with self.lock:
            fault.id = self.next_fault_id
            self.next_fault_id += 1
            self.faults.append(fault)
            return fault

    def faults_for(self, file: str) -> list[Fault]:
        """The faults that may act on a new transfer of `file`."""
        with self.lock:
            return [f for f in self.faults if not f.spent() and fnmatch.fnmatchcase(file, f.file)]

    def fire(self, fault: Fault) -> bool:
        """Counts one effect of `fault`; false once it has taken effect `times` times."""
        with self.lock:
            if fault.spent():
                return False
            fault.used += 1
            return True

    def new_record(self, request: Request, peer: str) -> dict[str, Any]:
        with self.lock:
            record = {
                "id": self.next_transfer_id,
                "op": "read" if request.op == RRQ else "write",
                "file": request.file,
                "options": [list(o) for o in request.options],
                "peer": peer,
                "oack": None,
                "blksize": DEFAULT_BLKSIZE,
                "status": "active",
                "error": None,
                "error_from": None,
                "size": 0,
                "sent": 0,
                "received": 1,
                "dropped": 0,
                "duplicated": 0,
                "retransmits": 0,
            }
            self.next_transfer_id += 1
            self.transfers.append(record)
            return record

    def snapshot(self) -> list[dict[str, Any]]:
        with self.lock:
            return json.loads(json.dumps(list(self.transfers)))

    # requests

    def read_file(self, file: str) -> bytes:
        """The content of a read request; runs read commands."""
        with self.lock:
            if file == STATUS_CMD:
                return f"serno={self.serial}\n".encode("latin-1", "replace")
            if file == FLUSH_CMD:
                self.flushes += 1  # stored files are already on disk (written with fsync)
                return b""
            if file == PREF_CMD:
                taken = self.taken["pref"]
                if taken is not None:
                    return taken
                stored = self.store.get(PREF_FILE)
                return stored[0] if stored else b""
            if file.startswith("/.cmd/"):
                if file in WRITE_COMMANDS or file.startswith(RENAME_CMD):
                    raise TftpFail(4, "command is written, not read")
                raise TftpFail(1, "unknown command")
            entry = self.store.get(file)
            if entry is None:
                raise TftpFail(1)
            return entry[0]

    def check_write(self, file: str) -> None:
        """Refuses a write request before any data moves."""
        with self.lock:
            if file.startswith(RENAME_CMD):
                names = parse_rename(file)
                if names is None or not (is_storable(names[0]) and is_storable(names[1])):
                    raise TftpFail(2, "bad rename")
                if self.store.get(names[0]) is None:
                    raise TftpFail(1, "rename source not found")
            elif file in WRITE_COMMANDS:
                pass
            elif file in READ_COMMANDS:
                raise TftpFail(4, "command is read, not written")
            elif file.startswith("/.cmd/"):
                raise TftpFail(1, "unknown command")
            elif not is_storable(file):
                raise TftpFail(2)

    def finish_write(self, file: str, data: bytes, mode: int | None) -> None:
        """Stores a completed write or runs its command."""
        with self.lock:
            if file.startswith(RENAME_CMD):
                names = parse_rename(file)
                if names is None or not self.store.rename(*names):
                    raise TftpFail(1, "rename source not found")
            elif file == RESTART_CMD:
                self.restarts += 1
                self.taken = {slot: None for slot in TAKE_OVER.values()}
            elif file in TAKE_OVER:
                self.taken[TAKE_OVER[file]] = bytes(data)
            else:
                try:
                    self.store.put(file, data, mode)
                except OSError:
                    raise TftpFail(3) from None
            device_files.stored(file, data)


# ---------------------------------------------------------------- transfers

class TransferEnd(Exception):
    """The transfer is over; its record says why."""


def take_fault(device: Device, faults: list[Fault], kind: str, packet: int | None = None,
               direction: str = "send") -> Fault | None:
    """A fault of `kind` (for drop and dup: of this packet and direction) that takes effect now."""
    for f in faults:
        if f.kind != kind:
            continue
        if packet is not None and (f.packet != packet or f.dir != direction):
            continue
        if device.fire(f):
            return f
    return None


def format_peer(addr: tuple) -> str:
    return f"[{addr[0]}]:{addr[1]}" if ":" in addr[0] else f"{addr[0]}:{addr[1]}"


class Transfer(threading.Thread):
    """One answered request: its own socket, lock-step, with the faults attached to it."""

    def __init__(self, server: "EmulatorServer", request: Request, peer: tuple, faults: list[Fault]):
        super().__init__(daemon=True)
        self.server = server
        self.device = server.device
        self.request = request
        self.peer = peer
        self.faults = faults
        self.sock = socket.socket(server.family, socket.SOCK_DGRAM)
        try:
            self.sock.bind(server.transfer_sockaddr)
        except OSError:
            self.sock.close()
            raise
        self.record = self.device.new_record(request, format_peer(peer))
        self.blksize = DEFAULT_BLKSIZE
        self.perm: int | None = None
        self.sent = 0
        self.received = 1  # the request
        self.awaiting_first = True
        self.pending: collections.deque[bytes] = collections.deque()

    def _fault(self, kind: str, packet: int | None = None, direction: str = "send") -> Fault | None:
        return take_fault(self.device, self.faults, kind, packet, direction)

    def _count(self, key: str, n: int = 1) -> None:
        with self.device.lock:
            self.record[key] += n

    def _send(self, packet: bytes, retransmit: bool = False) -> None:
        self.sent += 1
        n = self.sent
        self._count("sent")
        if retransmit:
            self._count("retransmits")
        if device_files.silenced(self, n):
            return
        for f in self.faults:
            if f.kind == "delay" and f.packet in (0, n) and self.device.fire(f):
                log.info("transfer %d: packet %d delayed %d ms", self.record["id"], n, f.ms)
                time.sleep(f.ms / 1000)
        if self._fault("drop", n):
            log.info("transfer %d: packet %d dropped", self.record["id"], n)
            self._count("dropped")
            return
        self.sock.sendto(packet, self.peer)
        if self._fault("dup", n):
            log.info("transfer %d: packet %d sent twice", self.record["id"], n)
            self._count("duplicated")
            self.sock.sendto(packet, self.peer)

    def _receive(self, deadline: float) -> bytes | None:
        """The next packet from the peer before the deadline; strangers get error 5."""
        if self.pending:
            return self.pending.popleft()
        while True:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            self.sock.settimeout(remaining)
            try:
                packet, addr = self.sock.recvfrom(65536)
            except socket.timeout:
                return None
            if addr[:2] != self.peer[:2]:
                self.sock.sendto(pack_error(5), addr)
                continue
            self.awaiting_first = False
            self.received += 1
            n = self.received
            self._count("received")
            if self._fault("drop", n, "recv"):
                log.info("transfer %d: received packet %d dropped", self.record["id"], n)
                self._count("dropped")
                continue
            if self._fault("dup", n, "recv"):
                self._count("duplicated")
                self.pending.append(packet)
            return packet

    def _lockstep(self, packet: bytes, want_op: int, want_block: int) -> bytes:
        """Sends `packet` until the peer answers with (want_op, want_block); returns the answer."""
        timeout = self.server.timeout
        self._send(packet)
        deadline = time.monotonic() + timeout
        tries = 0
        while True:
            answer = self._receive(deadline)
            if answer is None:
                tries += 1
                if tries > self.server.retries:
                    self._end("timeout")
                    raise TransferEnd()
                self._send(packet, retransmit=True)
                deadline = time.monotonic() + timeout
                continue
            if len(answer) < 4:
                continue
            op, block = struct.unpack("!HH", answer[:4])
            if op == ERROR:
                self._end("error", block, "client")
                raise TransferEnd()
            if op == want_op and block == want_block & 0xFFFF:
                return answer
            if op == DATA and want_op == DATA and block == (want_block - 1) & 0xFFFF:
                self._send(packet, retransmit=True)  # our ACK was lost: repeat it
            # a repeated ACK is not answered (RFC 1350's sorcerer's apprentice)

    def _end(self, status: str, error: int | None = None, error_from: str | None = None) -> None:
        with self.device.lock:
            if self.record["status"] == "active":
                self.record.update(status=status, error=error, error_from=error_from)
        log.info("transfer %d: %s%s", self.record["id"], status,
                 f" {error} from {error_from}" if error is not None else "")

    def _refuse(self, code: int, text: str | None = None) -> None:
        self._send(pack_error(code, text))
        self._end("error", code, "device")

    def _negotiate(self) -> list[tuple[str, str]]:
        """The option acknowledgement; sets the block size and the file mode."""
        acks: list[tuple[str, str]] = []
        for name, value in self.request.options:
            key = name.lower()
            if key == "blksize":
                size = parse_decimal(value)
                if size is not None and size >= MIN_BLKSIZE:
                    self.blksize = min(size, self.server.max_blksize)
                    acks.append(("blksize", str(self.blksize)))
            elif key == "serno":
                acks.append(("serno", self.device.serial))
            elif key == "hwau":
                answer = (impostor_answer if self._fault("impostor") else handshake_answer)(
                    self.device.constant, value)
                acks.append(("hwau", answer))
            elif key == "perm" and self.request.op == WRQ:
                mode = parse_perm(value)
                if mode is not None:
                    self.perm = mode
                    acks.append(("perm", value))
        bad = self._fault("bad-blksize")
        if bad:
            acks = [(n, v) for n, v in acks if n != "blksize"]
            acks.insert(0, ("blksize", bad.value))
            size = parse_decimal(bad.value)
            self.blksize = size if size else DEFAULT_BLKSIZE
        extra = self._fault("extra-option")
        if extra:
            acks.append((extra.name, extra.value))  # an option the client did not ask for
        if acks and self._fault("no-oack"):
            acks, self.blksize, self.perm = [], DEFAULT_BLKSIZE, None
        return acks

    def run(self) -> None:
        try:
            renaming = self.request.file.startswith(RENAME_CMD)
            if renaming and self._fault("refuse-rename"):
                self._refuse(2, "rename refused")
            elif error := self._fault("error"):
                self._refuse(error.code)
            elif self.request.mode != "octet":
                self._refuse(4, "octet mode only")
            elif self.request.op == RRQ:
                self._serve_read()
            else:
                self._serve_write()
        except TransferEnd:
            pass
        except TftpFail as fail:
            self._refuse(fail.code, fail.text)
        except OSError as e:
            self._end("socket error")
            log.warning("transfer %d: %s", self.record["id"], e)
        finally:
            self.awaiting_first = False
            self.sock.close()
            self.server.transfer_ended(self)

    def _log_oack(self, acks: list[tuple[str, str]]) -> None:
        with self.device.lock:
            self.record["oack"] = [list(a) for a in acks] if acks else None
            self.record["blksize"] = self.blksize
        if acks:
            log.info("transfer %d: OACK %s", self.record["id"], " ".join(f"{n}={v}" for n, v in acks))

    def _serve_read(self) -> None:
        content = device_files.content(self, self.device.read_file(self.request.file))
        acks = self._negotiate()
        self._log_oack(acks)
        if acks:
            self._lockstep(pack_oack(acks), ACK, 0)
        block = 1
        while True:
            chunk = content[(block - 1) * self.blksize: block * self.blksize]
            self._lockstep(pack_data(block, chunk), ACK, block)
            self._count("size", len(chunk))
            if len(chunk) < self.blksize:
                self._end("ok")
                return
            block += 1

    def _serve_write(self) -> None:
        self.device.check_write(self.request.file)
        acks = self._negotiate()
        self._log_oack(acks)
        packet = pack_oack(acks) if acks else pack_ack(0)
        data = bytearray()
        block = 1
        while True:
            answer = self._lockstep(packet, DATA, block)
            payload = answer[4:]
            if len(payload) > self.blksize:
                self._refuse(4, "block larger than the block size")
                return
            data += payload
            self._count("size", len(payload))
            if len(data) > MAX_FILE_SIZE:
                self._refuse(3)
                return
            if len(payload) < self.blksize:
                self.device.finish_write(self.request.file, bytes(data), self.perm)
                self._end("ok")
                self._send(pack_ack(block))
                self._dally(block)
                return
            packet = pack_ack(block)
            block += 1

    def _dally(self, block: int) -> None:
        """After the last ACK: repeats it if the peer resends the last block (the ACK was lost)."""
        deadline = time.monotonic() + DALLY_SECONDS
        while True:
            answer = self._receive(deadline)
            if answer is None:
                return
            if answer[:4] == pack_data(block, b"")[:4]:
                self._send(pack_ack(block), retransmit=True)


# ---------------------------------------------------------------- the server

def resolve(host: str, port: int) -> tuple[int, tuple]:
    info = socket.getaddrinfo(host, port, socket.AF_UNSPEC, socket.SOCK_DGRAM, 0,
                              socket.AI_NUMERICHOST | socket.AI_PASSIVE)
    return info[0][0], info[0][4]


class EmulatorServer:
    """The listening sockets and the transfers they start."""

    def __init__(self, device: Device, bind: str, port: int, multicast_iface: str | None,
                 timeout: float, retries: int, max_blksize: int):
        self.device = device
        self.timeout = timeout
        self.retries = retries
        self.max_blksize = max_blksize
        self.family, sockaddr = resolve(bind, port)
        self.listeners: list[socket.socket] = []
        main = socket.socket(self.family, socket.SOCK_DGRAM)
        main.bind(sockaddr)
        self.listeners.append(main)
        self.port = main.getsockname()[1]
        self.transfer_sockaddr = (sockaddr[0], 0) + tuple(sockaddr[2:])
        if multicast_iface:
            self._listen_multicast(main, bind, multicast_iface)
        self.active: dict[tuple, Transfer] = {}
        self.active_lock = threading.Lock()
        self.stop_event = threading.Event()
        self.wake_r, self.wake_w = socket.socketpair()

    def _listen_multicast(self, main: socket.socket, bind: str, iface: str) -> None:
        """Receives the discovery read sent to ff02::1 on `iface`."""
        if self.family != socket.AF_INET6:
            raise ValueError("the discovery multicast is IPv6")
        index = socket.if_nametoindex(iface)
        mreq = socket.inet_pton(socket.AF_INET6, "ff02::1") + struct.pack("@I", index)
        sock = main
        if ipaddress.ip_address(bind.split("%")[0]) != ipaddress.ip_address("::"):
            # a socket bound to a unicast address never sees the group's datagrams
            sock = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            sock.bind(("ff02::1", self.port, 0, index))
            self.listeners.append(sock)
        try:
            sock.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_JOIN_GROUP, mreq)
        except OSError as e:
            if e.errno != errno.EADDRINUSE:
                raise

    def serve_forever(self) -> None:
        selector = selectors.DefaultSelector()
        for sock in self.listeners:
            selector.register(sock, selectors.EVENT_READ)
        selector.register(self.wake_r, selectors.EVENT_READ)
        while not self.stop_event.is_set():
            for key, _ in selector.select(timeout=1.0):
                if key.fileobj is self.wake_r:
                    continue
                try:
                    packet, addr = key.fileobj.recvfrom(65536)
                    self.handle_request(packet, addr)
                except OSError as e:
                    log.warning("request not served: %s", e)
        selector.close()
        for sock in self.listeners:
            sock.close()

    def stop(self) -> None:
        self.stop_event.set()
        try:
            self.wake_w.send(b"x")
        except OSError:
            pass

    def handle_request(self, packet: bytes, addr: tuple) -> None:
        request = parse_request(packet)
        if request is None:
            log.info("ignored a datagram of %d bytes from %s", len(packet), format_peer(addr))
            return
        request.file = normalise_name(request.file)
        key = (addr[0], addr[1], packet)
        with self.active_lock:
            earlier = self.active.get(key)
            if earlier is not None and earlier.awaiting_first:
                log.info("repeated request from %s dropped", format_peer(addr))
                return
        log.info("%s %s from %s %s", "RRQ" if request.op == RRQ else "WRQ", request.file,
                 format_peer(addr), " ".join(f"{n}={v}" for n, v in request.options))
        faults = self.device.faults_for(request.file)
        device_files.on_request(self, request, addr, faults)
        if take_fault(self.device, faults, "drop", 1, "recv"):
            record = self.device.new_record(request, format_peer(addr))
            with self.device.lock:
                record.update(status="dropped", dropped=1)
            log.info("request dropped")
            return
        copies = 2 if take_fault(self.device, faults, "dup", 1, "recv") else 1
        for _ in range(copies):
            transfer = Transfer(self, request, addr, faults)
            with self.active_lock:
                self.active[key] = transfer
            transfer.start()

    def transfer_ended(self, transfer: Transfer) -> None:
        with self.active_lock:
            for key, t in list(self.active.items()):
                if t is transfer:
                    del self.active[key]


# ---------------------------------------------------------------- control interface

CONTROL_HELP = """\
control interface (--control-port): one JSON object per line, one JSON answer per line,
{"ok": true, ...} or {"ok": false, "error": "..."}; data travels as base64:
  {"cmd": "ping"}
  {"cmd": "fault", "kind": K, ...params}        -> {"id": N}   (params as for --fault)
  {"cmd": "faults"}                             -> {"faults": [...]}
  {"cmd": "clear-faults"}
  {"cmd": "put", "path": "/tvk/x", "data": B64, "mode": 420}
  {"cmd": "get", "path": "/tvk/x"}              -> {"data": B64, "mode": 420}
  {"cmd": "delete", "path": "/tvk/x"}
  {"cmd": "files"}                              -> {"files": [{"path", "size", "mode"}]}
  {"cmd": "state"}                              -> {"serial", "flushes", "restarts",
                                                    "set", "prgset", "pref" (B64 or null)}
  {"cmd": "log", "clear": false}                -> {"transfers": [...]} (one per request)
  {"cmd": "set", "serial": S, "handshake_constant": C}
  {"cmd": "reset"}       back to the state after start: faults, log, command state, serial
                         and constant; in memory also the files (a --root folder stays)
  {"cmd": "shutdown"}
"""


def b64(data: bytes | None) -> str | None:
    return None if data is None else base64.b64encode(data).decode("ascii")


class Controller:
    """Runs control requests against the device."""

    def __init__(self, device: Device, server: EmulatorServer):
        self.device = device
        self.server = server

    def handle(self, req: dict[str, Any]) -> dict[str, Any]:
        cmd = req.get("cmd")
        handler: Callable[[dict[str, Any]], dict[str, Any]] | None = getattr(
            self, "cmd_" + str(cmd).replace("-", "_"), None)
        if handler is None:
            return {"ok": False, "error": f"unknown cmd {cmd!r}"}
        try:
            answer = handler(req)
        except (ValueError, KeyError, TypeError, binascii.Error) as e:
            return {"ok": False, "error": str(e)}
        return {"ok": True, **answer}

    def cmd_ping(self, req: dict[str, Any]) -> dict[str, Any]:
        return {}

    def cmd_fault(self, req: dict[str, Any]) -> dict[str, Any]:
        fields = {k: v for k, v in req.items() if k != "cmd"}
        return {"id": self.device.add_fault(make_fault(fields)).id}

    def cmd_faults(self, req: dict[str, Any]) -> dict[str, Any]:
        with self.device.lock:
            return {"faults": [f.to_json() for f in self.device.faults]}

    def cmd_clear_faults(self, req: dict[str, Any]) -> dict[str, Any]:
        with self.device.lock:
            self.device.faults.clear()
        return {}

    def _storable(self, req: dict[str, Any]) -> str:
        path = normalise_name(str(req["path"]))
        if not is_storable(path):
            raise ValueError(f"not a device file: {path}")
        return path

    def cmd_put(self, req: dict[str, Any]) -> dict[str, Any]:
        path = self._storable(req)
        data = base64.b64decode(req.get("data", ""), validate=True)
        mode = req.get("mode")
        if mode is not None and not (isinstance(mode, int) and 0 <= mode <= 0o7777):
            raise ValueError("mode is a number from 0 to 0o7777")
        with self.device.lock:
            self.device.store.put(path, data, mode)
        return {}

    def cmd_get(self, req: dict[str, Any]) -> dict[str, Any]:
        path = self._storable(req)
        with self.device.lock:
            entry = self.device.store.get(path)
        if entry is None:
            raise ValueError(f"no file {path}")
        return {"data": b64(entry[0]), "mode": entry[1]}

    def cmd_delete(self, req: dict[str, Any]) -> dict[str, Any]:
        path = self._storable(req)
        with self.device.lock:
            if not self.device.store.delete(path):
                raise ValueError(f"no file {path}")
        return {}

    def cmd_files(self, req: dict[str, Any]) -> dict[str, Any]:
        with self.device.lock:
            return {"files": self.device.store.listing()}

    def cmd_state(self, req: dict[str, Any]) -> dict[str, Any]:
        d = self.device
        with d.lock:
            return {"serial": d.serial, "flushes": d.flushes, "restarts": d.restarts,
                    **{slot: b64(data) for slot, data in d.taken.items()}}

    def cmd_log(self, req: dict[str, Any]) -> dict[str, Any]:
        with self.device.lock:
            transfers = self.device.snapshot()
            if req.get("clear"):
                self.device.transfers.clear()
        return {"transfers": transfers}

    def cmd_set(self, req: dict[str, Any]) -> dict[str, Any]:
        with self.device.lock:
            if "serial" in req:
                self.device.serial = str(req["serial"])
            if "handshake_constant" in req:
                self.device.constant = str(req["handshake_constant"])
        return {}

    def cmd_reset(self, req: dict[str, Any]) -> dict[str, Any]:
        self.device.reset()
        return {}

    def cmd_shutdown(self, req: dict[str, Any]) -> dict[str, Any]:
        self.server.stop()
        return {}


class ControlHandler(socketserver.StreamRequestHandler):
    def handle(self) -> None:
        controller: Controller = self.server.controller  # type: ignore[attr-defined]
        for line in self.rfile:
            if not line.strip():
                continue
            try:
                req = json.loads(line)
                answer = controller.handle(req) if isinstance(req, dict) else {
                    "ok": False, "error": "expected a JSON object"}
            except ValueError as e:
                answer = {"ok": False, "error": f"bad JSON: {e}"}
            self.wfile.write((json.dumps(answer) + "\n").encode("utf-8"))
            self.wfile.flush()


def start_control(controller: Controller, host: str, port: int) -> socketserver.ThreadingTCPServer:
    if not ipaddress.ip_address(host).is_loopback:
        raise ValueError("the control interface listens on loopback only")

    class Server(socketserver.ThreadingTCPServer):
        address_family = socket.AF_INET6 if ":" in host else socket.AF_INET
        allow_reuse_address = True
        daemon_threads = True

    server = Server((host, port), ControlHandler)
    server.controller = controller  # type: ignore[attr-defined]
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# ---------------------------------------------------------------- command line

def build_parser() -> argparse.ArgumentParser:
    fault_help = "; ".join(
        f"{kind}" + (f" [{','.join(sorted(params))}]" if params else "")
        for kind, params in FAULT_PARAMS.items())
    parser = argparse.ArgumentParser(
        prog="tvx_emulator.py",
        description="Device emulator for the TavrixSet device link: a TFTP server with the "
                    "device's files, commands, status handshake and fault injection.",
        formatter_class=argparse.RawDescriptionHelpFormatter,
        epilog="faults (--fault KIND[:KEY=VALUE,...], repeatable; every kind also takes file=GLOB, the "
               "request's file name, and times=N, how often it takes effect, 0 always):\n  " + fault_help + "\n"
               "  drop/dup: packet=N (1 = first packet, counted per transfer, resends included), "
               "dir=send|recv (recv 1 = the request)\n"
               "  delay: ms=N, packet=N (0 = every packet sent); error: code=N (2); "
               "bad-blksize: value=TEXT (1429)\n"
               "  extra-option: name=TEXT (tsize), value=TEXT (0): one more option in the OACK\n"
               "  refuse-rename: file defaults to /.cmd/fmmv*\n\n" + CONTROL_HELP)
    parser.add_argument("--bind", default=DEFAULT_BIND,
                        help="numeric address to listen on (default ::1; :: for all addresses, "
                             "fe80::1%%veth0 for a link-local one, 127.0.0.1 for IPv4)")
    parser.add_argument("--port", type=int, default=DEFAULT_PORT,
                        help="UDP port of requests (default 61020; 0 picks a free one)")
    parser.add_argument("--multicast-iface", metavar="IFNAME",
                        help="also answer the discovery read sent to ff02::1 on this interface")
    parser.add_argument("--serial", default=DEFAULT_SERIAL, help=f"serial number (default {DEFAULT_SERIAL})")
    parser.add_argument("--handshake-constant", default=DEFAULT_HANDSHAKE_CONSTANT,
                        help=f"constant of the status handshake (default {DEFAULT_HANDSHAKE_CONSTANT})")
    parser.add_argument("--root", metavar="DIR",
                        help="keep the device files in DIR/tvk and DIR/sys instead of memory")
    parser.add_argument("--file", action="append", default=[], metavar="DEVPATH=LOCALFILE",
                        help="preload a device file, e.g. /sys/TavrixCore=fw.elf (repeatable)")
    parser.add_argument("--fw-version", type=int, default=1,
                        help="version in the generated /sys/TavrixCore when none is stored (default 1)")
    parser.add_argument("--device-type", type=int, default=DEVICE_TYPE,
                        help=f"device type in the generated firmware (default {DEVICE_TYPE})")
    parser.add_argument("--no-firmware", action="store_true", help="generate no /sys/TavrixCore")
    parser.add_argument("--max-blksize", type=int, default=MAX_BLKSIZE,
                        help=f"largest block size granted, {MIN_BLKSIZE} to {MAX_BLKSIZE} (default {MAX_BLKSIZE})")
    parser.add_argument("--timeout-ms", type=int, default=1000,
                        help="resend the last packet after this long without an answer (default 1000)")
    parser.add_argument("--retries", type=int, default=5, help="resends before a transfer gives up (default 5)")
    parser.add_argument("--fault", action="append", default=[], metavar="SPEC", help="inject a fault (see below)")
    parser.add_argument("--control-port", type=int, metavar="PORT",
                        help="serve the control interface on this loopback TCP port (0 picks one)")
    parser.add_argument("--control-host", default="127.0.0.1", help="loopback address of the control port")
    parser.add_argument("-v", "--verbose", action="store_true", help="log every request to stderr")
    device_files.add_arguments(parser)
    return parser


def main(argv: list[str] | None = None) -> int:
    parser = build_parser()
    args = parser.parse_args(argv)
    logging.basicConfig(stream=sys.stderr, format="tvx-emulator: %(message)s",
                        level=logging.INFO if args.verbose else logging.WARNING)
    if not MIN_BLKSIZE <= args.max_blksize <= MAX_BLKSIZE:
        parser.error(f"--max-blksize must be {MIN_BLKSIZE} to {MAX_BLKSIZE}")
    if "\0" in args.handshake_constant:
        parser.error("--handshake-constant holds no NUL")
    try:
        faults = [parse_fault_spec(spec) for spec in args.fault]
    except ValueError as e:
        parser.error(f"--fault: {e}")
    store = FileStore(args.root)
    for item in args.file:
        path, sep, local = item.partition("=")
        path = normalise_name(path)
        if not sep or not is_storable(path):
            parser.error(f"--file wants /tvk/NAME=FILE or /sys/NAME=FILE, got {item!r}")
        try:
            with open(local, "rb") as f:
                store.put(path, f.read(), 0o755 if path.startswith("/sys/") else None)
        except OSError as e:
            parser.error(f"--file {item!r}: {e}")
    firmware = None if args.no_firmware else make_firmware_image(args.device_type, args.fw_version)
    device = Device(store, args.serial, args.handshake_constant, firmware)
    device_files.install(sys.modules[__name__], device, args)
    for fault in faults:
        device.add_fault(fault)
    try:
        server = EmulatorServer(device, args.bind, args.port, args.multicast_iface,
                                args.timeout_ms / 1000, args.retries, args.max_blksize)
    except (OSError, ValueError) as e:
        print(f"tvx-emulator: cannot listen on [{args.bind}]:{args.port}: {e}", file=sys.stderr)
        return 1
    control_port = None
    if args.control_port is not None:
        try:
            control = start_control(Controller(device, server), args.control_host, args.control_port)
        except (OSError, ValueError) as e:
            print(f"tvx-emulator: cannot serve control on {args.control_host}: {e}", file=sys.stderr)
            return 1
        control_port = control.server_address[1]
    for signum in (signal.SIGTERM, signal.SIGINT):
        signal.signal(signum, lambda *_: server.stop())
    print(json.dumps({"event": "ready", "port": server.port, "control_port": control_port,
                      "bind": args.bind,
                      "family": "ipv6" if server.family == socket.AF_INET6 else "ipv4"}), flush=True)
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
