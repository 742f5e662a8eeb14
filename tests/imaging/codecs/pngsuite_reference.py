#!/usr/bin/env python3
# Reference decodes of the PNG test suite for the codec tests, made with Pillow: for every valid
# file NAME.png of the input folder, NAME.rgba in the output folder holds the width and height
# (little-endian 32-bit) and then the pixels as 8-bit R, G, B, A rows. 16-bit samples are
# reduced to their high byte; a tRNS colour key is compared at the file's own depth.
import os
import struct
import sys

from PIL import Image


def ihdr(path):
    with open(path, "rb") as f:
        head = f.read(33)
    return head[24], head[25]  # bit depth, colour type


def rgba_of(path):
    im = Image.open(path)
    im.load()
    depth, colour_type = ihdr(path)
    key = im.info.get("transparency")
    if im.mode == "I":  # 16-bit grey, values as stored
        raw = list(im.getdata())
        out = bytearray()
        for v in raw:
            g = v >> 8
            out += bytes((g, g, g, 0 if key is not None and v == key else 255))
        return im.size, bytes(out)
    if colour_type == 0 and key is not None:  # grey with a colour key at the file's depth
        scale = 255 // ((1 << depth) - 1) if depth < 8 else 1
        lum = im.convert("L")
        out = bytearray()
        for v in lum.getdata():
            out += bytes((v, v, v, 0 if v == key * scale else 255))
        return im.size, bytes(out)
    if colour_type == 2 and key is not None and depth == 16:
        # Pillow keeps 8 bits of the pixels: the 16-bit key is matched on its high bytes.
        k = tuple(c >> 8 for c in key)
        out = bytearray()
        for p in im.convert("RGB").getdata():
            out += bytes(p) + bytes((0 if p == k else 255,))
        return im.size, bytes(out)
    return im.size, im.convert("RGBA").tobytes()


def main():
    src, dst = sys.argv[1], sys.argv[2]
    for name in sorted(os.listdir(src)):
        if not name.endswith(".png") or name.startswith("x"):
            continue
        (w, h), data = rgba_of(os.path.join(src, name))
        with open(os.path.join(dst, name[:-4] + ".rgba"), "wb") as f:
            f.write(struct.pack("<II", w, h) + data)


if __name__ == "__main__":
    main()
