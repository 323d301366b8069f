#!/usr/bin/env python3
"""Writes the fuzzer's seed pictures into fuzz/corpus/: tiny valid files of every format the
picture loader reads, and broken ones for each trap it refuses. Standard library only; the
pictures are made byte by byte so that the corpus can be remade and read.

    fuzz/make-seeds.py            # writes fuzz/corpus/seed-*
"""

import pathlib
import struct
import zlib

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"


# --- PNG ------------------------------------------------------------------------------------

def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def ihdr(width, height, depth, colour_type, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0,
                                      interlace))


def png(header, raw, extra=b""):
    return (b"\x89PNG\r\n\x1a\n" + header + extra + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def rgb_rows(width, height):
    return b"".join(b"\0" + b"".join(bytes((x * 60, y * 60, (x + y) * 30)) for x in range(width))
                    for y in range(height))


# Filtered gray rows of the seven Adam7 passes, eight bits a pixel.
def interlaced_gray_rows(width, height):
    passes = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
              (0, 1, 1, 2))
    raw = b""
    for x0, y0, dx, dy in passes:
        if x0 >= width or y0 >= height:
            continue
        for y in range(y0, height, dy):
            raw += b"\0" + bytes((x * 37 + y * 91) % 256 for x in range(x0, width, dx))
    return raw


PNG_RGB = png(ihdr(4, 4, 8, 2), rgb_rows(4, 4))
PNG_INTERLACED = png(ihdr(5, 3, 8, 0, 1), interlaced_gray_rows(5, 3))
PNG_PALETTE = png(ihdr(4, 4, 2, 3), b"".join(b"\0" + bytes([0b00011011]) for _ in range(4)),
                  chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0])) +
                  chunk(b"tRNS", bytes([0, 128])))
PNG_GRAY16_ALPHA = png(ihdr(2, 2, 16, 4), b"\0" + bytes(8) + b"\0" + bytes(range(8)))


# --- JPEG (hand-coded: every block is flat, so each coefficient is one one-bit code) ---------

def segment(marker, body):
    return b"\xff" + bytes([marker]) + struct.pack(">H", len(body) + 2) + body


def jpeg(progressive, scans):
    # 16x16, YCbCr 4:2:0; one quantisation table, one DC and one AC Huffman table of a single
    # one-bit code each (DC difference 0, end of block).
    frame = struct.pack(">BHHB", 8, 16, 16, 3) + b"\x01\x22\x00\x02\x11\x00\x03\x11\x00"
    one_code = bytes([1] + [0] * 15) + b"\x00"
    return (b"\xff\xd8" + segment(0xdb, b"\x00" + bytes([1] * 64)) +
            segment(0xc2 if progressive else 0xc0, frame) +
            segment(0xc4, b"\x00" + one_code) + segment(0xc4, b"\x10" + one_code) +
            b"".join(scans) + b"\xff\xd9")


def scan(components, start, end, data):
    body = bytes([len(components)]) + b"".join(bytes([c, 0x00]) for c in components)
    return segment(0xda, body + bytes([start, end, 0])) + data


# One MCU: four luma blocks and one block of each chroma, two zero bits a block, padded with ones.
JPEG_BASELINE = jpeg(False, [scan((1, 2, 3), 0, 63, b"\x00\x0f")])
# DC of all three, then the AC of each on its own: one zero bit a block.
AC_SCAN_CR = scan((3,), 1, 63, b"\x7f")
JPEG_PROGRESSIVE_SCANS = [scan((1, 2, 3), 0, 0, b"\x03"), scan((1,), 1, 63, b"\x0f"),
                          scan((2,), 1, 63, b"\x7f"), AC_SCAN_CR]
JPEG_PROGRESSIVE = jpeg(True, JPEG_PROGRESSIVE_SCANS)


# --- GIF ------------------------------------------------------------------------------------

# 4x4, four colours; the LZW stream restarts after every two pixels, so codes stay three bits.
def gif(width, height):
    codes, acc, bits = b"", 0, 0
    def put(code):
        nonlocal codes, acc, bits
        acc |= code << bits
        bits += 3
        while bits >= 8:
            codes += bytes([acc & 0xff])
            acc >>= 8
            bits -= 8
    for n in range(width * height):
        if n % 2 == 0:
            put(4)
        put((n + n // width) % 4)
    put(5)
    if bits:
        codes += bytes([acc & 0xff])
    palette = bytes([200, 30, 60, 20, 180, 90, 40, 70, 220, 250, 240, 10])
    return (b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, 0, 0) + palette +
            b"!\xf9\x04\x01\x00\x00\x02\x00" +
            b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x02" +
            bytes([len(codes)]) + codes + b"\x00;")


GIF = gif(4, 4)


# --- BMP ------------------------------------------------------------------------------------

def bmp(width, height, bit_count, pixels, palette=b"", compression=0):
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bit_count, compression, len(pixels),
                       2835, 2835, len(palette) // 4, 0)
    return (b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette +
            pixels)


PALETTE4 = bytes([60, 30, 200, 0, 90, 180, 20, 0, 220, 70, 40, 0, 10, 240, 250, 0])
BMP_24 = bmp(4, 4, 24, b"".join(bytes((x * 60, y * 60, 128))
                                for y in range(4) for x in range(4)))
# Each row two runs of two, end of line, end of bitmap.
BMP_RLE8 = bmp(4, 4, 8, b"\x02\x00\x02\x01\x00\x00" * 3 + b"\x02\x02\x02\x03\x00\x01",
               PALETTE4, compression=1)
BMP_RLE4 = bmp(4, 4, 4, b"\x04\x12\x00\x00" * 3 + b"\x00\x04\x30\x21\x00\x01", PALETTE4,
               compression=2)
# The old 12-byte header: 8x2, one bit a pixel.
BMP_CORE = (b"BM" + struct.pack("<IHHI", 14 + 12 + 6 + 8, 0, 0, 14 + 12 + 6) +
            struct.pack("<IHHHH", 12, 8, 2, 1, 1) + b"\x00\x00\x00\xff\xff\xff" +
            b"\xa5\x00\x00\x00\x5a\x00\x00\x00")


# --- ICO and CUR ----------------------------------------------------------------------------

def icon(kind, payload, width=4, height=4, planes=1, bits=32):
    return (struct.pack("<HHH", 0, kind, 1) +
            struct.pack("<BBBBHHII", width, height, 0, 0, planes, bits, len(payload), 22) +
            payload)


# A 4x4 32-bit DIB: its height counts the colour rows and the mask rows.
ICON_DIB = (struct.pack("<IiiHHIIiiII", 40, 4, 8, 1, 32, 0, 0, 0, 0, 0, 0) +
            bytes((40 * i) % 256 for i in range(64)) + bytes(16))
ICO = icon(1, ICON_DIB)
ICO_PNG = icon(1, PNG_RGB)
CUR = icon(2, ICON_DIB, planes=1, bits=2)


# --- text formats ---------------------------------------------------------------------------

XBM = b"#define s_width 8\n#define s_height 2\nstatic char s_bits[] = {\n0x0f, 0xf0 };\n"
XPM = (b'/* XPM */\nstatic char *s[] = {\n"4 2 3 1",\n"a c #ff0000",\n"b c None",\n'
       b'"c c blue",\n"abca",\n"cbab"};\n')


SEEDS = {
    "png-rgb.png": PNG_RGB,
    "png-interlaced.png": PNG_INTERLACED,
    "png-palette.png": PNG_PALETTE,
    "png-gray16-alpha.png": PNG_GRAY16_ALPHA,
    "jpeg-baseline.jpg": JPEG_BASELINE,
    "jpeg-progressive.jpg": JPEG_PROGRESSIVE,
    # Whole without the end-of-image marker, as some cameras write it.
    "jpeg-without-eoi.jpg": JPEG_BASELINE[:-2],
    "gif.gif": GIF,
    "bmp-24.bmp": BMP_24,
    "bmp-rle8.bmp": BMP_RLE8,
    "bmp-rle4.bmp": BMP_RLE4,
    "bmp-core.bmp": BMP_CORE,
    "ico.ico": ICO,
    "ico-png.ico": ICO_PNG,
    "cur.cur": CUR,
    "ppm.ppm": b"P6\n2 2\n255\n" + bytes(range(0, 240, 20)),
    "pgm.pgm": b"P5\n3 2\n255\n" + bytes((0, 50, 100, 150, 200, 250)),
    "pgm-16bit.pgm": b"P5\n2 1\n65535\n\x12\x34\xfe\xdc",
    "pbm.pbm": b"P4\n8 2\n\xa5\x5a",
    "pbm-ascii.pbm": b"P1\n# comment\n3 2\n1 0 1\n0 1 0\n",
    "ppm-ascii.ppm": b"P3\n2 1\n15\n15 0 0  0 15 7\n",
    "xbm.xbm": XBM,
    "xpm.xpm": XPM,
    # Broken: cut off, damaged, or a trap the loader refuses before the decoder runs.
    "png-cut-in-data.png": PNG_RGB[:60],
    "png-bad-crc.png": PNG_RGB[:29] + b"\x00" + PNG_RGB[30:],
    "png-without-iend.png": PNG_RGB[:-12],
    "png-100000x100000.png": png(ihdr(100000, 100000, 8, 2), rgb_rows(4, 4)),
    "png-chunk-claims-2gib.png": (b"\x89PNG\r\n\x1a\n" + ihdr(4, 4, 8, 2) +
                                  struct.pack(">I", 0x7fffffff) + b"tEXt" + bytes(11)),
    "png-surplus-data.png": png(ihdr(4, 4, 8, 2), rgb_rows(4, 4) + bytes((1 << 20) + 64)),
    "jpeg-cut-in-scan.jpg": JPEG_PROGRESSIVE[:-8],
    "jpeg-cut-before-last-scan.jpg": JPEG_PROGRESSIVE[:-2 - len(AC_SCAN_CR)],
    "jpeg-101-scans.jpg": jpeg(True, JPEG_PROGRESSIVE_SCANS + [AC_SCAN_CR] * 98),
    "jpeg-segment-past-end.jpg": JPEG_BASELINE[:20] + b"\xff\xe1\xff\xff" + b"x" * 16,
    "gif-cut.gif": GIF[:-4],
    "gif-65535x65535.gif": GIF[:6] + b"\xff\xff\xff\xff" + GIF[10:],
    "bmp-rows-missing.bmp": BMP_24[:-3],
    "bmp-rle-without-end.bmp": BMP_RLE8[:-2],
    "bmp-100000x100000.bmp": BMP_24[:18] + struct.pack("<ii", 100000, 100000) + BMP_24[26:],
    "ico-entry-outside.ico": ICO_PNG[:18] + struct.pack("<I", 0x7fffffff) + ICO_PNG[22:],
    "xbm-short.xbm": XBM.replace(b"s_height 2", b"s_height 3"),
    "xpm-2000000000-colours.xpm": XPM.replace(b'"4 2 3 1"', b'"4 2 2000000000 1"'),
    "ppm-maxval-0.ppm": b"P6\n1 1\n0\n\0\0\0",
}


def main():
    CORPUS.mkdir(exist_ok=True)
    for name, data in SEEDS.items():
        (CORPUS / ("seed-" + name)).write_bytes(data)
    print(f"{len(SEEDS)} seeds, {sum(map(len, SEEDS.values()))} bytes, in {CORPUS}")


if __name__ == "__main__":
    main()
