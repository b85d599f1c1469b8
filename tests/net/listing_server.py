"""A fake of the maker's web server for the listing upload: listens on 127.0.0.1 and prints
its port on the first line.

Usage: listing_server.py FOLDER
POST /tavelin_kv/get_latlng.php       what FOLDER/latlng says: "reply TEXT" (200 with TEXT),
                                      "status N", or "stall" (headers, then 30 s of nothing)
POST /tavelin_kv/get_mail_account.php 200 with the bytes of FOLDER/account.txt
Each request body is appended to FOLDER/requests.log after a line "== <path>".
"""
import http.server
import os
import sys
import time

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

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with open(os.path.join(ROOT, "requests.log"), "ab") as log:
            log.write(b"== " + self.path.encode() + b"\n" + body + b"\n")
        if self.path == "/tavelin_kv/get_latlng.php":
            what = read("latlng", b"reply 0").decode()
            if what.startswith("reply "):
                self.reply(200, what[6:].encode())
            elif what.startswith("status "):
                self.reply(int(what[7:]), b"error page")
            else:
                self.send_response(200)
                self.send_header("Content-Length", "100")
                self.end_headers()
                self.wfile.flush()
                time.sleep(30)
        elif self.path == "/tavelin_kv/get_mail_account.php":
            self.reply(200, read("account.txt"))
        else:
            self.reply(404, b"no such page")

    def reply(self, status, data):
        self.send_response(status)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
