"""Screenshots of an X server: the root window read with xwd and written as PNG (standard
library only: the XWD dump is parsed here, the PNG made with zlib)."""

import struct
import subprocess
import zlib

XWD_HEADER = struct.Struct(">25I")  # XWDFileHeader: 25 CARD32, most significant byte first
XWD_COLOR_SIZE = 12
Z_PIXMAP = 2
LSB_FIRST = 0


class ScreenshotError(Exception):
    pass


def grab(display, time_box=30):
    """The root window of display (":N") as (width, height, RGB bytes)."""
    done = subprocess.run(["xwd", "-root", "-silent", "-display", display],
                          capture_output=True, timeout=time_box)
    if done.returncode != 0:
        raise ScreenshotError(f"xwd failed: {done.stderr.decode(errors='replace')}")
    return rgb_from_xwd(done.stdout)


def _shift(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift, mask


def rgb_from_xwd(dump):
    """(width, height, RGB bytes) from an XWD dump of a 24- or 32-bit TrueColor visual in
    Z format, 32 or 24 bits per pixel, 8 bits per channel (Xvfb's 24-bit screens give either,
    by version)."""
    if len(dump) < XWD_HEADER.size:
        raise ScreenshotError("the XWD dump is shorter than its header")
    h = XWD_HEADER.unpack_from(dump)
    header_size, version, pixmap_format, _depth, width, height = h[:6]
    byte_order, bits_per_pixel, bytes_per_line = h[7], h[11], h[12]
    masks = h[14:17]
    ncolors = h[19]
    if version != 7 or pixmap_format != Z_PIXMAP or bits_per_pixel not in (24, 32):
        raise ScreenshotError(f"unsupported XWD layout: version {version}, format "
                              f"{pixmap_format}, {bits_per_pixel} bits per pixel")
    pixel_bytes = bits_per_pixel // 8
    offsets = []
    for mask in masks:
        shift, bits = _shift(mask)
        if bits != 0xFF or shift % 8:
            raise ScreenshotError(f"unsupported channel mask {mask:#x}")
        byte = shift // 8
        offsets.append(byte if byte_order == LSB_FIRST else pixel_bytes - 1 - byte)
    start = header_size + ncolors * XWD_COLOR_SIZE
    end = start + height * bytes_per_line
    if len(dump) < end:
        raise ScreenshotError("the XWD dump ends inside its pixels")
    rgb = bytearray(width * height * 3)
    row_rgb = width * 3
    for y in range(height):
        row = dump[start + y * bytes_per_line:start + y * bytes_per_line + width * pixel_bytes]
        out = y * row_rgb
        for channel, offset in enumerate(offsets):
            rgb[out + channel:out + row_rgb:3] = row[offset::pixel_bytes]
    return width, height, bytes(rgb)


def _chunk(tag, body):
    return (struct.pack(">I", len(body)) + tag + body +
            struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF))


def png_bytes(width, height, rgb):
    """An 8-bit RGB PNG of the pixels (rows top to bottom, no filter)."""
    stride = width * 3
    raw = b"".join(b"\x00" + rgb[y * stride:(y + 1) * stride] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" +
            _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            _chunk(b"IDAT", zlib.compress(raw, 6)) + _chunk(b"IEND", b""))


