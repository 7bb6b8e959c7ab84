#!/usr/bin/env python3
"""Walks a set file with the standard library's chunk module, independently of the C++ reader.

Checks that the file is one chunk tree (big-endian 32-bit tags and lengths, bodies padded to
even length with a zero byte) that every chunk lies wholly inside its parent, that the children
of a chunk fill it exactly, and that the nesting is the record layout: a record chunk (tag
'YTXS', 'YTVX' or 'YUND') holds its kind and then field chunks; 'UDUD' holds a code and one
record chunk; 'UDAR' a code and record chunks; 'UDPA' a code and elements; 'UDPR' values; a
null record is 'YUND' with the kind 'UDNL' and nothing else.

    set_file_walk.py FILE [--dump] [--expect KIND=COUNT ...]

--dump prints the tree with offsets, lengths, pad bytes and the data of the value chunks, for
reviewing a file by hand. --expect checks how many record chunks of a kind the file holds.
Exit status 0 when the file is well formed and every expectation holds.
"""

import argparse
import collections
import io
import sys
import warnings

with warnings.catch_warnings():
    # Deprecated since 3.11 and still present there; the point is an independent walker.
    warnings.simplefilter("ignore", DeprecationWarning)
    import chunk

RECORD_FAMILIES = {b"YTXS", b"YTVX", b"YUND"}
FIELD_CONTAINERS = {b"UDUD", b"UDAR"}
LEAVES = {b"UDPR", b"UDPA"}


class Malformed(Exception):
    pass


def text(code):
    return code.decode("latin-1")


def show(data):
    shown = "".join(chr(b) if 32 <= b < 127 else "." for b in data)
    return data.hex(" ") + "  |" + shown + "|"


class Walker:
    def __init__(self, dump):
        self.dump = dump
        self.kinds = collections.Counter()

    def say(self, depth, line):
        if self.dump:
            print("  " * depth + line)

    def children(self, data, base, depth, where):
        """The chunks that fill data exactly: (tag, body) pairs."""
        stream = io.BytesIO(data)
        out = []
        while stream.tell() < len(data):
            start = stream.tell()
            if len(data) - start < 8:
                raise Malformed(f"{where}: {len(data) - start} stray bytes at {base + start}")
            piece = chunk.Chunk(stream, align=True, bigendian=True, inclheader=False)
            tag, size = piece.getname(), piece.getsize()
            body = piece.read()
            if len(body) != size:
                raise Malformed(f"{where}: chunk {text(tag)!r} at {base + start} claims {size} "
                                f"bytes, {len(body)} left in its parent")
            pad = None
            if size & 1:
                # chunk reads the pad byte together with the last data byte.
                at = start + 8 + size
                if at >= len(data):
                    raise Malformed(f"{where}: pad byte of {text(tag)!r} at {base + start} "
                                    "missing")
                pad = data[at]
                if pad != 0:
                    raise Malformed(f"{where}: pad byte {pad} after {text(tag)!r}")
            piece.skip()
            out.append((tag, body, base + start, pad))
        return out

    def record(self, tag, body, offset, pad, depth, where):
        if len(body) < 4:
            raise Malformed(f"{where}: record chunk at {offset} without a kind")
        kind = body[:4]
        self.kinds[text(kind)] += 1
        self.say(depth, f"{offset:6d} {text(tag)} {len(body):5d}{' pad' if pad is not None else ''}"
                        f"  kind {text(kind)}")
        if kind == b"UDNL":
            if tag != b"YUND" or len(body) != 4:
                raise Malformed(f"{where}: malformed null record at {offset}")
            return
        inner = f"{where}/{text(kind)}"
        for ctag, cbody, coffset, cpad in self.children(body[4:], offset + 12, depth + 1, inner):
            self.field(ctag, cbody, coffset, cpad, depth + 1, inner)

    def field(self, tag, body, offset, pad, depth, where):
        head = f"{offset:6d} {text(tag)} {len(body):5d}{' pad' if pad is not None else ''}"
        if tag == b"UDPR":
            if not body:
                raise Malformed(f"{where}: empty UDPR at {offset}")
            self.say(depth, head)
            self.say(depth + 1, show(body))
            return
        if len(body) < 4:
            raise Malformed(f"{where}: {text(tag)} at {offset} without a field code")
        code = body[:4]
        inner = f"{where}.{text(code)}"
        self.say(depth, f"{head}  code {text(code)!r}")
        if tag == b"UDPA":
            if len(body) == 4:
                raise Malformed(f"{inner}: empty array chunk at {offset}")
            self.say(depth + 1, show(body[4:]))
            return
        if tag not in FIELD_CONTAINERS:
            self.say(depth + 1, "(unknown chunk) " + show(body))
            return
        items = self.children(body[4:], offset + 12, depth + 1, inner)
        if not items:
            raise Malformed(f"{inner}: {text(tag)} at {offset} holds no record")
        if tag == b"UDUD" and len(items) != 1:
            raise Malformed(f"{inner}: UDUD at {offset} holds {len(items)} records")
        for itag, ibody, ioffset, ipad in items:
            if itag not in RECORD_FAMILIES:
                raise Malformed(f"{inner}: {text(itag)!r} at {ioffset} is not a record chunk")
            self.record(itag, ibody, ioffset, ipad, depth + 1, inner)


def walk(data, dump):
    walker = Walker(dump)
    top = walker.children(data, 0, 0, "file")
    if len(top) != 1:
        raise Malformed(f"file holds {len(top)} top chunks")
    tag, body, offset, pad = top[0]
    if tag != b"YTXS" or body[:4] != b"DSGN":
        raise Malformed(f"top chunk is {text(tag)!r} {text(body[:4])!r}, not the document root")
    walker.record(tag, body, offset, pad, 0, "file")
    fields = [(t, b[:4]) for t, b, _, _ in walker.children(body[4:], 12, 0, "DSGN")]
    if fields != [(b"UDUD", b"tvxs"), (b"UDUD", b"prgs")]:
        raise Malformed(f"document root holds {fields}")
    return walker.kinds


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file")
    parser.add_argument("--dump", action="store_true")
    parser.add_argument("--expect", action="append", default=[], metavar="KIND=COUNT")
    args = parser.parse_args(argv)
    with open(args.file, "rb") as f:
        data = f.read()
    try:
        kinds = walk(data, args.dump)
    except Malformed as problem:
        print(f"{args.file}: {problem}", file=sys.stderr)
        return 1
    failed = False
    for expectation in args.expect:
        kind, count = expectation.split("=")
        if kinds[kind] != int(count):
            print(f"{args.file}: {kinds[kind]} {kind} records, expected {count}", file=sys.stderr)
            failed = True
    if not args.dump:
        print(f"{args.file}: {len(data)} bytes, " +
              ", ".join(f"{k} {n}" for k, n in sorted(kinds.items())))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
