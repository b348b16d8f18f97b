#!/usr/bin/env python3
"""An IFF reader and writer of preferences files that owes nothing to the
library: Python's own chunk reader and struct.

    prefs_iff.py dump FILE    prints the groups and records of FILE
    prefs_iff.py write FILE   writes a file of its own and prints it as dump would
    prefs_iff.py cat FILE     the same groups as two files collected in a CAT
    prefs_iff.py nested FILE  the same groups, the second in a FORM PREF nested
                              in the file's

Dump lines: "G <id>" for a group, "P <tag> <hex>" for a plain record,
"L <tag> <hex> <hex> ..." for a list record.
"""
import io
import struct
import sys
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import chunk


def fail(why):
    sys.exit("prefs_iff.py: " + why)


def records(group_id, body):
    lines = ["G " + group_id]
    pos = 0
    while True:
        (tag,) = struct.unpack_from(">I", body, pos)
        pos += 4
        if tag == 0:
            break
        (size,) = struct.unpack_from(">H", body, pos)
        pos += 2
        if size != 0xFFFF:
            lines.append("P %d %s" % (tag, body[pos:pos + size].hex()))
            pos += size + (size & 1)
            continue
        elements = []
        while True:
            (length,) = struct.unpack_from(">H", body, pos)
            pos += 2
            if length == 0:
                break
            elements.append(body[pos:pos + length].hex())
            pos += length + (length & 1)
        lines.append("L %d %s" % (tag, " ".join(elements)))
    if pos != len(body):
        fail("group %s: %d bytes after its end mark" % (group_id, len(body) - pos))
    return lines


def dump(path):
    with open(path, "rb") as f:
        data = f.read()
    form = chunk.Chunk(io.BytesIO(data), bigendian=True, align=True)
    if form.getname() != b"FORM" or form.getsize() != len(data) - 8:
        fail("not one FORM filling the file")
    if form.read(4) != b"PREF":
        fail("not a FORM PREF")
    lines = []
    first = True
    while True:
        try:
            inner = chunk.Chunk(form, bigendian=True, align=True)
        except EOFError:
            break
        name = inner.getname().decode("latin-1")
        body = inner.read()
        inner.close()
        if first:
            if name != "PRHD" or body != bytes([1, 0, 0, 0, 0, 0]):
                fail("the header chunk is not PRHD 1 0 0")
            first = False
            continue
        if len(body) % 2:
            fail("group %s has an odd length" % name)
        lines.extend(records(name, body))
    return lines


def put_chunk(out, name, body):
    out += name + struct.pack(">I", len(body)) + body
    if len(body) & 1:
        out += b"\0"


def groups():
    def plain(tag, value):
        return struct.pack(">IH", tag, len(value)) + value + (b"\0" if len(value) & 1 else b"")

    def lst(tag, elements):
        out = struct.pack(">IH", tag, 0xFFFF)
        for e in elements:
            out += struct.pack(">H", len(e)) + e + (b"\0" if len(e) & 1 else b"")
        return out + struct.pack(">H", 0)

    return [
        ("JPEG", [plain(1, b"abc\0"), plain(2, b"xyz"), plain(3, b""), lst(7, [b"ab", b"xyz"]), plain(90, b"viewer\0")]),
        ("OTHR", [plain(0xFFFFFFFF, bytes(range(256)) * 2 + b"tail"), lst(5, [bytes([0xFF]) * 301])]),
    ]


def form(group_list, nested=b""):
    inside = bytearray(b"PREF")
    # A header with other values: readers do not look at it.
    put_chunk(inside, b"PRHD", bytes([2, 7, 0, 0, 0, 9]))
    for name, recs in group_list:
        put_chunk(inside, name.encode(), b"".join(recs) + struct.pack(">I", 0))
    inside += nested
    out = bytearray()
    put_chunk(out, b"FORM", bytes(inside))
    return bytes(out)


def write(path, how):
    group_list = groups()
    if how == "cat":
        # One file per group, as a CAT without a contents type.
        out = bytearray()
        put_chunk(out, b"CAT ", b"    " + b"".join(form([g]) for g in group_list))
    elif how == "nested":
        out = form(group_list[:1], b"".join(form([g]) for g in group_list[1:]))
    else:
        out = form(group_list)
    with open(path, "wb") as f:
        f.write(out)
    lines = []
    for name, recs in group_list:
        lines.extend(records(name, b"".join(recs) + struct.pack(">I", 0)))
    return lines


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("dump", "write", "cat", "nested"):
        fail("usage: prefs_iff.py dump|write|cat|nested FILE")
    lines = dump(sys.argv[2]) if sys.argv[1] == "dump" else write(sys.argv[2], sys.argv[1])
    print("\n".join(lines))


if __name__ == "__main__":
    main()
