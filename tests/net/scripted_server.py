"""A one-connection SMTP peer that follows a script, for replies no real server gives on
demand (split and multi-line replies, 535, 550, a stall, a dropped connection).

Usage: scripted_server.py SCRIPT TRANSCRIPT
SCRIPT holds one step a line: "send <text>" (\\r and \\n escapes, sent at once), "drip <text>"
(the same, one byte a second), "line" (read
one command line), "data" (read up to the line "."), "sleep <seconds>", "close", "hang"
(read and ignore everything until the peer goes); a script whose first step is "backlog"
never accepts and fills its queue, so that connecting to it hangs. Every byte received is appended to
TRANSCRIPT. Prints the port on the first line of stdout once it listens.
"""
import socket
import sys
import time


def main():
    steps = open(sys.argv[1], encoding="utf-8").read().splitlines()
    transcript = open(sys.argv[2], "wb", buffering=0)
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    if steps and steps[0] == "backlog":
        listener.listen(0)
        port = listener.getsockname()[1]
        fillers = []
        for _ in range(3):
            filler = socket.socket()
            filler.setblocking(False)
            filler.connect_ex(("127.0.0.1", port))
            fillers.append(filler)
        time.sleep(0.2)
        print(port, flush=True)
        time.sleep(60)
        return
    listener.listen(1)
    print(listener.getsockname()[1], flush=True)
    conn, _ = listener.accept()
    pending = b""

    def read_until(marker):
        nonlocal pending
        while marker not in pending:
            chunk = conn.recv(4096)
            if not chunk:
                return False
            transcript.write(chunk)
            pending += chunk
        pending = pending[pending.index(marker) + len(marker):]
        return True

    for step in steps:
        verb, _, arg = step.partition(" ")
        if verb == "send":
            conn.sendall(arg.replace("\\r", "\r").replace("\\n", "\n").encode("latin-1"))
        elif verb == "drip":
            for byte in arg.replace("\\r", "\r").replace("\\n", "\n").encode("latin-1"):
                try:
                    conn.sendall(bytes([byte]))
                except OSError:
                    break
                time.sleep(1)
        elif verb == "line":
            if not read_until(b"\n"):
                break
        elif verb == "data":
            if not read_until(b"\r\n.\r\n"):
                break
        elif verb == "sleep":
            time.sleep(float(arg))
        elif verb == "close":
            break
        elif verb == "hang":
            while True:
                chunk = conn.recv(4096)
                if not chunk:
                    break
                transcript.write(chunk)
    conn.close()
    listener.close()


main()
