#!/usr/bin/env python3
"""Turns an xwd dump (24 or 32 bits per pixel) into a PNG, and
answers questions about its pixels; the tests need no image tools beyond Python."""
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, bpp, bytes_per_line = fields[0], fields[11], fields[12]
    width, height, byte_order, ncolors = fields[4], fields[5], fields[7], fields[19]
    if bpp not in (24, 32):
        raise SystemExit("xwd: %d bits per pixel, only 24 and 32 are read" % bpp)
    step = bpp // 8
    start = header_size + ncolors * 12
    rows = []
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        if byte_order == 0:  # LSBFirst: B, G, R (, pad)
            red, green, blue = row[2::step], row[1::step], row[0::step]
        else:
            red, green, blue = row[step - 3::step], row[step - 2::step], row[step - 1::step]
        pixels = bytearray(width * 3)
        pixels[0::3], pixels[1::3], pixels[2::3] = red, green, blue
        rows.append(bytes(pixels))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def count_color(rows, left, top, right, bottom, rgb):
    count = 0
    for y in range(max(top, 0), min(bottom, len(rows))):
        row = rows[y]
        for x in range(max(left, 0), min(right, len(row) // 3)):
            if tuple(row[x * 3:x * 3 + 3]) == rgb:
                count += 1
    return count


def uneven_blocks(rows, left, top, right, bottom, scale):
    """The scale x scale blocks of the area (from its top-left) whose pixels are not all one colour."""
    uneven = 0
    for y in range(top, bottom - scale + 1, scale):
        for x in range(left, right - scale + 1, scale):
            first = rows[y][x * 3:x * 3 + 3]
            if any(rows[y + j][(x + i) * 3:(x + i) * 3 + 3] != first for j in range(scale) for i in range(scale)):
                uneven += 1
    return uneven


if __name__ == "__main__":
    # desktop_xwd_png.py png IN.xwd OUT.png
    # desktop_xwd_png.py crop IN.xwd OUT.png LEFT TOP RIGHT BOTTOM
    # desktop_xwd_png.py uneven IN.xwd LEFT TOP RIGHT BOTTOM SCALE   (prints the count)
    # desktop_xwd_png.py count IN.xwd LEFT TOP RIGHT BOTTOM R G B   (prints the count)
    command, source = sys.argv[1], sys.argv[2]
    width, height, rows = read_xwd(source)
    if command == "png":
        write_png(sys.argv[3], width, height, rows)
    elif command == "crop":
        l, t, r, b = (int(v) for v in sys.argv[4:8])
        write_png(sys.argv[3], r - l, b - t, [row[l * 3:r * 3] for row in rows[t:b]])
    elif command == "uneven":
        l, t, r, b, scale = (int(v) for v in sys.argv[3:8])
        print(uneven_blocks(rows, l, t, r, b, scale))
    elif command == "count":
        l, t, r, b, red, green, blue = (int(v) for v in sys.argv[3:10])
        print(count_color(rows, l, t, r, b, (red, green, blue)))
