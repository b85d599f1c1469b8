"""Reads one listing message (UTF-8 on stdin, its first line the subject) with Python's XML
parser and prints every element as "path=text", one a line, in document order.

The message keeps two quirks the listing service expects: unquoted attribute values and the
clear line's closing tag "</Action>". Only those two are put right before parsing, so any
other markup a value smuggled in would still reach the parser and show.
"""
import re
import sys
import xml.etree.ElementTree as ET

text = sys.stdin.buffer.read().decode("utf-8")
lines = text.split("\r\n")
xml = "\r\n".join(lines[2:])  # past the subject and the declaration
xml = re.sub(r"<RENT ID=(\d+) ACTION=(\w+)>", r'<RENT ID="\1" ACTION="\2">', xml)
xml = xml.replace("<ACTION>Clear Rent</Action>", "<ACTION>Clear Rent</ACTION>")
root = ET.fromstring(xml)


def walk(element, path):
    path = path + "/" + element.tag
    attrs = "".join("[%s=%s]" % kv for kv in sorted(element.attrib.items()))
    print("%s%s=%s" % (path, attrs, (element.text or "").strip()))
    for child in element:
        walk(child, path)


walk(root, "")
