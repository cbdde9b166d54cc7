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


def read_png(path):
    """An 8-bit RGB or RGBA PNG without interlace (the goldens), as RGB rows."""
    data = open(path, "rb").read()
    pos, idat, width, height, kind = 8, b"", 0, 0, 2
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or kind not in (2, 6) or interlace:
                raise SystemExit("png: only 8-bit RGB or RGBA without interlace is read")
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    step = 3 if kind == 2 else 4
    raw, stride, rows, prior = zlib.decompress(idat), width * step, [], bytearray(width * step)
    for y in range(height):
        kind_of_filter = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = prior[i], prior[i - step] if i >= step else 0
            if kind_of_filter == 1:
                line[i] = (line[i] + left) & 255
            elif kind_of_filter == 2:
                line[i] = (line[i] + up) & 255
            elif kind_of_filter == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind_of_filter == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                line[i] = (line[i] + near[2]) & 255
        prior = line
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[0::step], line[1::step], line[2::step]
        rows.append(bytes(rgb))
    return width, height, rows


def enlarge(rows, scale):
    out = []
    for row in rows:
        big = b"".join(row[x:x + 3] * scale for x in range(0, len(row), 3))
        out.extend([big] * scale)
    return out


def largest_region(rows, background):
    """The box (left, top, right, bottom) of the largest 4-connected region of pixels that
    are not the background colour: a surface on the compositor's desktop, without the cursor."""
    parent, size, box = [], [], []

    def root(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    above = []
    for y, row in enumerate(rows):
        runs, x, width = [], 0, len(row) // 3
        while x < width:
            if row[x * 3:x * 3 + 3] == background:
                x += 1
                continue
            start = x
            while x < width and row[x * 3:x * 3 + 3] != background:
                x += 1
            label = len(parent)
            parent.append(label)
            size.append(x - start)
            box.append([start, y, x, y + 1])
            for other_start, other_end, other in above:
                if other_start < x and start < other_end:
                    a, b = root(label), root(other)
                    if a != b:
                        parent[b] = a
                        size[a] += size[b]
                        box[a] = [min(box[a][0], box[b][0]), min(box[a][1], box[b][1]),
                                  max(box[a][2], box[b][2]), max(box[a][3], box[b][3])]
            runs.append((start, x, label))
        for start, end, label in runs:
            r = root(label)
            box[r] = [min(box[r][0], start), min(box[r][1], y), max(box[r][2], end), max(box[r][3], y + 1)]
        above = runs
    roots = [i for i in range(len(parent)) if parent[i] == i]
    if not roots:
        return None
    return box[max(roots, key=lambda i: size[i])]


def changed_box(rows, other):
    """The box (left, top, right, bottom) of the pixels in which two pictures differ."""
    box = None
    for y, (a, b) in enumerate(zip(rows, other)):
        if a == b:
            continue
        first = next(i for i in range(len(a)) if a[i] != b[i]) // 3
        last = next(i for i in range(len(a) - 1, -1, -1) if a[i] != b[i]) // 3
        box = [first, y, last + 1, y + 1] if box is None else \
            [min(box[0], first), box[1], max(box[2], last + 1), y + 1]
    return box


def find_picture(rows, picture, left, top, right, bottom):
    """Where the picture lies, pixel for pixel, with its top-left inside the area; else None
    and the fewest differing pixels at a place where its first row matches (or None)."""
    width, first = len(picture[0]) // 3, picture[0]
    best = None
    for y in range(max(top, 0), min(bottom, len(rows) - len(picture) + 1)):
        at = rows[y].find(first, left * 3)
        while at >= 0 and at // 3 < right:
            if at % 3 == 0:
                x = at // 3
                wrong = sum(rows[y + j][x * 3:(x + width) * 3] != picture[j] for j in range(len(picture)))
                if wrong == 0:
                    return (x, y), None
                best = wrong if best is None else min(best, wrong)
            at = rows[y].find(first, at + 1)
    return None, best


if __name__ == "__main__":
    # desktop_xwd_png.py png IN.xwd OUT.png
    # desktop_xwd_png.py crop IN.xwd OUT.png LEFT TOP RIGHT BOTTOM
    # desktop_xwd_png.py uneven IN.xwd LEFT TOP RIGHT BOTTOM SCALE   (prints the count)
    # desktop_xwd_png.py count IN.xwd LEFT TOP RIGHT BOTTOM R G B   (prints the count)
    # desktop_xwd_png.py region IN.xwd R G B   (prints "left top right bottom" of the largest
    #     region not of that colour; exit 1 when there is none)
    # desktop_xwd_png.py changed A.xwd B.xwd [LEFT TOP RIGHT BOTTOM]   (prints "left top right
    #     bottom" of the pixels that differ, in that area when given; exit 1 when none does)
    # desktop_xwd_png.py find IN.xwd GOLDEN.png SCALE LEFT TOP RIGHT BOTTOM   (prints "x y"
    #     where the golden enlarged SCALE times lies with its corner in the area; exit 1 when
    #     it lies nowhere there)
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
    elif command == "region":
        found = largest_region(rows, bytes(int(v) for v in sys.argv[3:6]))
        if found is None:
            raise SystemExit(1)
        print(*found)
    elif command == "find":
        _, _, picture = read_png(sys.argv[3])
        l, t, r, b = (int(v) for v in sys.argv[5:9])
        place, wrong = find_picture(rows, enlarge(picture, int(sys.argv[4])), l, t, r, b)
        if place is None:
            print("not there: " + ("its first row is nowhere" if wrong is None else
                                   "%d rows differ at best" % wrong), file=sys.stderr)
            raise SystemExit(1)
        print(*place)
    elif command == "changed":
        _, _, other = read_xwd(sys.argv[3])
        l, t, r, b = (int(v) for v in sys.argv[4:8]) if len(sys.argv) > 4 else (0, 0, width, height)
        found = changed_box([row[l * 3:r * 3] for row in rows[t:b]], [row[l * 3:r * 3] for row in other[t:b]])
        if found is not None:
            found = [found[0] + l, found[1] + t, found[2] + l, found[3] + t]
        if found is None:
            raise SystemExit(1)
        print(*found)
