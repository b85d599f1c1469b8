"""Reads a mail file with Python's email package and prints what it found, one
"key=value" a line (values in UTF-8, line breaks as \\n), for the tests to compare.
"""
import email
import email.header
import email.policy
import sys

raw = open(sys.argv[1], "rb").read()
msg = email.message_from_bytes(raw, policy=email.policy.default)


def out(key, value):
    sys.stdout.write("%s=%s\n" % (key, str(value).replace("\r\n", "\\n").replace("\n", "\\n")))


# Each msg[...] parses its header again: a list of ten thousand takes seconds a time.
sender = msg["from"]
to = msg["to"]
out("subject", msg["subject"])
out("from", sender.addresses[0].addr_spec if sender else "")
out("to", ",".join(a.addr_spec for a in to.addresses) if to else "")
out("from-name", sender.addresses[0].display_name if sender else "")
out("message-id", msg["message-id"] or "")


def strict_words(raw_value):
    """Whether every encoded word decodes in its own charset without a replacement."""
    try:
        for data, charset in email.header.decode_header(raw_value):
            if charset and isinstance(data, bytes):
                data.decode(charset, errors="strict")
        return True
    except (UnicodeDecodeError, LookupError):
        return False


raw_header = raw.split(b"\r\n\r\n")[0].decode("ascii", errors="replace")
raw_subject = email.message_from_string(raw_header + "\r\n\r\n")["subject"]
out("subject-strict", strict_words(str(raw_subject or "")))
out("to-names", "|".join(a.display_name for a in to.addresses) if to else "")
out("longest-line", max(len(line) for line in raw.split(b"\r\n")))
out("longest-header-line", max(len(line) for line in raw.split(b"\r\n\r\n")[0].split(b"\r\n")))
out("content-type-count", len(msg.get_all("content-type") or []))
out("content-type", msg.get_content_type())
out("date", msg["date"].datetime.isoformat() if msg["date"] else "")
defects = list(msg.defects)
for i, part in enumerate(msg.walk()):
    defects += part.defects
    if part.is_multipart():
        out("part%d.type" % i, part.get_content_type())
        continue
    out("part%d.type" % i, part.get_content_type())
    out("part%d.charset" % i, part.get_content_charset())
    out("part%d.filename" % i, part.get_filename())
    out("part%d.file" % i, part.get_param("file", header="content-type"))
    if part.get_content_maintype() == "text":
        out("part%d.text" % i, part.get_content())
        try:
            part.get_payload(decode=True).decode(part.get_content_charset() or "us-ascii", errors="strict")
            strict = True
        except (UnicodeDecodeError, LookupError):
            strict = False
        if i <= 1:
            out("text-strict", strict)
    else:
        out("part%d.hex" % i, part.get_payload(decode=True).hex())
out("defects", len(defects))
