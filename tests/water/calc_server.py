"""A fake of the maker's formula downloads: listens on 127.0.0.1 and prints its port on the
first line.

Usage: calc_server.py FOLDER
  GET  /tavelin_kv/calc.php?A=..       FOLDER/calc.csv (the list); while FOLDER/stall exists
                                       the reply waits (up to 30 seconds) before it is sent
  GET  /tavelin_kv/<name>?A=..         FOLDER/<name>, or 404
  POST /tavelin_kv/download_calc.php   200 with FOLDER/report.txt (empty when missing), or
                                       the status in FOLDER/report-status
Each request is appended to FOLDER/requests.log as "<method> <path> <form fields>".
"""
import http.server
import os
import re
import sys
import time
import urllib.parse

ROOT = sys.argv[1]


def read(name, default=b""):
    path = os.path.join(ROOT, name)
    if not os.path.exists(path):
        return default
    with open(path, "rb") as f:
        return f.read()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def log(self, fields=""):
        with open(os.path.join(ROOT, "requests.log"), "a") as log:
            log.write("%s %s %s\n" % (self.command, self.path, fields))

    def reply(self, status, body):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.log()
        path = urllib.parse.urlsplit(self.path).path
        if path == "/tavelin_kv/calc.php":
            for _ in range(300):
                if not os.path.exists(os.path.join(ROOT, "stall")):
                    break
                time.sleep(0.1)
            self.reply(200, read("calc.csv"))
            return
        name = path[len("/tavelin_kv/"):] if path.startswith("/tavelin_kv/") else ""
        if re.fullmatch(r"[A-Za-z0-9_.-]+", name) and os.path.exists(os.path.join(ROOT, name)):
            self.reply(200, read(name))
        else:
            self.reply(404, b"not found")

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        fields = re.findall(rb'name="([^"]+)"\r\n\r\n([^\r]*)\r\n', body)
        self.log(" ".join("%s=%s" % (k.decode(), v.decode("latin-1")) for k, v in fields))
        status = int(read("report-status", b"200"))
        self.reply(status, read("report.txt") if status == 200 else b"error")


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
