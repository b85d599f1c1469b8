#!/usr/bin/python3
"""Writes the seed corpus of the picture loader's fuzz target: every format and kind of
file the loader reads (BMP depths and directions, GIF plain, interlaced and transparent,
JPEG grey, colour, CMYK, progressive and turned by Exif, PNG in every colour type and
depth), each small, plus a cut copy of each. Needs Debian's python3-pil.

The first byte of a seed names the format the target hands the rest to (1 BMP, 2 GIF,
3 JPEG, 4 PNG), as the program passes the format it found by the file's extension."""
import io
import os
import sys

from PIL import Image

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "corpus", "PictureFuzz")
FORMATS = {"bmp": 1, "gif": 2, "jpeg": 3, "png": 4}


def pattern(mode, size=(7, 5)):
    img = Image.new("RGB", size)
    for y in range(size[1]):
        for x in range(size[0]):
            img.putpixel((x, y), ((x * 40) % 256, (y * 60) % 256, ((x + y) * 25) % 256))
    if mode == "I;16":
        return img.convert("L").convert("I").point(lambda v: v * 257).convert("I;16")
    return img.convert(mode) if mode != "RGB" else img


def save(name, fmt, img, **options):
    buf = io.BytesIO()
    img.save(buf, fmt.upper(), **options)
    data = buf.getvalue()
    head = bytes([FORMATS[fmt]])
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(head + data)
    with open(os.path.join(OUT, name + "-cut"), "wb") as f:
        f.write(head + data[: len(data) * 2 // 3])


def main():
    os.makedirs(OUT, exist_ok=True)
    save("bmp-1bit", "bmp", pattern("1"))
    save("bmp-8bit-palette", "bmp", pattern("P"))
    save("bmp-8bit-grey", "bmp", pattern("L"))
    save("bmp-24bit", "bmp", pattern("RGB"))
    save("bmp-32bit", "bmp", pattern("RGBA"))
    save("gif-plain", "gif", pattern("P"))
    save("gif-interlaced", "gif", pattern("P", (9, 12)), interlace=True)
    save("gif-transparent", "gif", pattern("P"), transparency=0)
    save("jpeg-grey", "jpeg", pattern("L"))
    save("jpeg-colour", "jpeg", pattern("RGB", (17, 9)), quality=90)
    save("jpeg-cmyk", "jpeg", pattern("CMYK"))
    save("jpeg-progressive", "jpeg", pattern("RGB", (20, 12)), progressive=True)
    for orientation in (3, 6, 8):
        exif = Image.Exif()
        exif[0x0112] = orientation
        save("jpeg-exif-%d" % orientation, "jpeg", pattern("RGB"), exif=exif.tobytes())
    for mode, bits, name in (("1", 1, "grey1"), ("L", 2, "grey2"), ("L", 4, "grey4"),
                             ("L", 8, "grey8"), ("I;16", 16, "grey16"), ("P", 2, "palette2"),
                             ("P", 8, "palette8"), ("LA", 8, "grey-alpha"),
                             ("RGB", 8, "rgb8"), ("RGBA", 8, "rgba8")):
        options = {"bits": bits} if mode in ("L", "P") and bits < 8 else {}
        save("png-" + name, "png", pattern(mode), **options)
    img = pattern("P")
    img.info["transparency"] = 0
    save("png-palette-trns", "png", img, transparency=0)
    save("png-dpi", "png", pattern("RGB"), dpi=(300, 300))


if __name__ == "__main__":
    main()
