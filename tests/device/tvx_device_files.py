"""The emulator's side of the set transfer, device preferences and firmware update tests:
answers that go wrong on request, a second peer, firmware images of every form, and a journal
of what the device was asked and given. tvx_emulator.py calls the hooks below; this module
keeps no reference to it other than the one `install` hands over.

Fault kinds (--fault KIND[:file=GLOB,times=N,...], as the emulator's own):
  stall        from the device's packet number `packet` (1: its first answer) of a transfer on,
               it sends nothing more: the client sees no answer (packet=1) or a transfer that
               stops (packet=2 and later) and times out
  write-stall  the same for write requests only (a command file that is read and written)
  wrong-class  a read is answered with a record of another class (a PRGS record, or a TVXS
               record for a PRGS file)
  junk-body    a read is answered with bytes that are not a record
  cut-body     a read is answered with the first half of the content (a damaged record)
  second-peer  the request is also answered from the address --second-peer: a read with a record
               of the same class and other content, a write with its acknowledgements
Firmware (--firmware-form): "devid" the generated image (--device-type, --fw-version), "no-devid"
the same ELF image without a "devid" section, "not-elf" bytes that are no ELF file.
Journal (--journal FILE): one JSON line per request the device takes up,
  {"event": "request", "op": "read" or "write", "file": F, "options": [[NAME, VALUE], ...],
   "peer": P}
and one per write it completed, {"event": "stored", "file": F, "size": N, "data": HEX}.
"""

from __future__ import annotations

import argparse
import json
import socket
import struct
import threading
from typing import Any

FAULT_PARAMS: dict[str, set[str]] = {
    "stall": {"packet"},
    "write-stall": {"packet"},
    "wrong-class": set(),
    "junk-body": set(),
    "cut-body": set(),
    "second-peer": set(),
}
FIRMWARE_FORMS = ("devid", "no-devid", "not-elf")
JUNK = b"this is not a record of the device\n"


class _Config:
    emulator: Any = None           # the tvx_emulator module
    second_peer: tuple | None = None  # the sockaddr transfers of the second peer bind to
    journal: Any = None
    lock = threading.Lock()


_config = _Config()


def add_arguments(parser: argparse.ArgumentParser) -> None:
    group = parser.add_argument_group("transfer, preference and firmware tests (tvx_device_files.py)")
    group.add_argument("--firmware-form", choices=FIRMWARE_FORMS, default="devid",
                       help="the generated /sys/TavrixCore: with a devid section (default), without "
                            "one, or bytes that are no ELF image")
    group.add_argument("--second-peer", metavar="ADDRESS",
                       help="numeric address (in this host) that the fault second-peer answers from")
    group.add_argument("--journal", metavar="FILE",
                       help="append a JSON line for every request taken up and every write stored")


def install(emulator: Any, device: Any, args: argparse.Namespace) -> None:
    """Called once the device exists, before the server starts."""
    _config.emulator = emulator
    if args.second_peer:
        family, sockaddr = emulator.resolve(args.second_peer, 0)
        _config.second_peer = sockaddr
    if args.journal:
        _config.journal = open(args.journal, "a", encoding="utf-8")
    if device.firmware is not None and args.firmware_form != "devid":
        image = firmware_image(args.firmware_form, device.firmware)
        device.firmware = image
        device.store.put(emulator.FIRMWARE_FILE, image, 0o755)
        if device.store.folder is None:
            serial, constant, _ = device.initial
            device.initial = (serial, constant, dict(device.store.files))


def firmware_image(form: str, image: bytes) -> bytes:
    if form == "no-devid":
        renamed = image.replace(b"\0devid\0", b"\0other\0", 1)
        assert renamed != image, "the generated image names its devid section"
        return renamed
    if form == "not-elf":
        return b"#!/bin/sh\n# not an ELF image\n" + bytes(range(256))
    return image


def _journal(entry: dict[str, Any]) -> None:
    if _config.journal is None:
        return
    with _config.lock:
        _config.journal.write(json.dumps(entry) + "\n")
        _config.journal.flush()


# ---------------------------------------------------------------- hooks

def on_request(server: Any, request: Any, addr: tuple, faults: list) -> None:
    """A request the device takes up (before its transfer starts)."""
    emu = _config.emulator
    _journal({"event": "request", "op": "read" if request.op == emu.RRQ else "write",
              "file": request.file, "options": [list(o) for o in request.options],
              "peer": emu.format_peer(addr)})
    if _config.second_peer is not None and emu.take_fault(server.device, faults, "second-peer"):
        _start_second_peer(server, request, addr)


def stored(file: str, data: bytes) -> None:
    """A write the device completed."""
    _journal({"event": "stored", "file": file, "size": len(data), "data": data.hex()})


def silenced(transfer: Any, packet: int) -> bool:
    """The packet is not sent: a stall of the transfer began at or before it."""
    start = getattr(transfer, "_stall_from", None)
    if start is None:
        emu = _config.emulator
        fault = emu.take_fault(transfer.device, transfer.faults, "stall")
        if fault is None and transfer.request.op == emu.WRQ:
            fault = emu.take_fault(transfer.device, transfer.faults, "write-stall")
        start = fault.packet if fault else 0
        transfer._stall_from = start
    if start and packet >= start:
        transfer._count("dropped")
        return True
    return False


def content(transfer: Any, data: bytes) -> bytes:
    """What a read is answered with."""
    if getattr(transfer, "_second_peer", False):
        return _record_like(data)
    emu = _config.emulator
    if emu.take_fault(transfer.device, transfer.faults, "wrong-class"):
        return _other_class(data)
    if emu.take_fault(transfer.device, transfer.faults, "junk-body"):
        return JUNK
    if emu.take_fault(transfer.device, transfer.faults, "cut-body"):
        return data[: len(data) // 2]
    return data


# ---------------------------------------------------------------- records and the second peer

def record_chunk(family: bytes, kind: bytes) -> bytes:
    """A record chunk holding only its kind: every field at its default."""
    return family + struct.pack("!I", 4) + kind


def _class_of(data: bytes) -> tuple[bytes, bytes] | None:
    return (data[0:4], data[8:12]) if len(data) >= 12 else None


def _other_class(data: bytes) -> bytes:
    cls = _class_of(data)
    kind = b"TVXS" if cls and cls[1] == b"PRGS" else b"PRGS"
    return record_chunk(b"YTVX", kind)


def _record_like(data: bytes) -> bytes:
    """A record of the same class as data with nothing in it (other bytes than data's)."""
    cls = _class_of(data)
    if cls is None:
        return JUNK
    chunk = record_chunk(*cls)
    return chunk if chunk != data else record_chunk(b"YTVX", b"PRGS")


def _start_second_peer(server: Any, request: Any, addr: tuple) -> None:
    emu = _config.emulator
    transfer = emu.Transfer(server, request, addr, [])
    transfer.sock.close()
    transfer.sock = socket.socket(server.family, socket.SOCK_DGRAM)
    transfer.sock.bind(_config.second_peer)
    transfer._second_peer = True
    if request.op == emu.WRQ:
        # Its acknowledgements must not store anything on the device.
        transfer.device = _NoStore(server.device)
    transfer.start()


class _NoStore:
    """The device as the second peer's write sees it: checked and logged, never stored."""

    def __init__(self, device: Any):
        self._device = device

    def finish_write(self, file: str, data: bytes, mode: int | None) -> None:
        pass

    def __getattr__(self, name: str) -> Any:
        return getattr(self._device, name)
