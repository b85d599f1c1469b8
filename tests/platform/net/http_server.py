"""A local HTTP server for the tests: serves a folder on 127.0.0.1 and prints its port.

Besides plain files it knows a few paths that misbehave on purpose:
  /truncated/<file>  promises more bytes than it sends, then closes the connection
  /stall             (GET or POST) sends the headers, then nothing for a long time
  /redirect?to=<url> answers 302 to the given address (307 to a POST)
  POST /echo         answers with the body it got; X-Got-* headers repeat what came
  POST /status/<n>   answers with that status and a short body
A file <name> beside which <name>.hostile exists is served as that file says:
  drip     a promised 1000 bytes, two a second
  huge     a promised 2 GiB, sent as fast as the peer takes it
  endless  no length, bytes without end
Each request path is appended to requests.log in the served folder.
"""
import http.server
import os
import sys
import time
import urllib.parse

ROOT = sys.argv[1]


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=ROOT, **kwargs)

    def log_message(self, format, *args):
        pass

    def note(self):
        with open(os.path.join(ROOT, "requests.log"), "a") as log:
            log.write(self.command + " " + self.path + "\n")

    def do_GET(self):
        self.note()
        url = urllib.parse.urlsplit(self.path)
        if url.path.startswith("/truncated/"):
            with open(os.path.join(ROOT, url.path[len("/truncated/"):]), "rb") as f:
                data = f.read()
            self.send_response(200)
            self.send_header("Content-Length", str(len(data) + 1000))
            self.end_headers()
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        if url.path == "/stall":
            self.stall()
            return
        hostile = os.path.join(ROOT, url.path.lstrip("/") + ".hostile")
        if os.path.exists(hostile):
            self.hostile(open(hostile).read().strip())
            return
        if url.path == "/redirect":
            target = urllib.parse.parse_qs(url.query)["to"][0]
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        super().do_GET()

    def hostile(self, how):
        self.send_response(200)
        if how == "drip":
            self.send_header("Content-Length", "1000")
        elif how == "huge":
            self.send_header("Content-Length", str(2 << 30))
        self.close_connection = True
        self.end_headers()
        chunk = b"\0" * 65536
        try:
            for _ in range(1000 if how == "drip" else 1 << 40):
                if how == "drip":
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.5)
                else:
                    self.wfile.write(chunk)
        except OSError:
            pass

    def stall(self):
        self.send_response(200)
        self.send_header("Content-Length", "100")
        self.end_headers()
        self.wfile.flush()
        time.sleep(30)

    def do_POST(self):
        self.note()
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path == "/stall":
            self.stall()
            return
        if self.path.startswith("/redirect?"):
            target = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)["to"][0]
            self.send_response(307)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path.startswith("/status/"):
            status = int(self.path[len("/status/"):])
            reply = b"error page"
        else:
            status = 200
            reply = body
        self.send_response(status)
        self.send_header("Content-Length", str(len(reply)))
        self.send_header("X-Got-Content-Type", self.headers.get("Content-Type", ""))
        self.send_header("X-Got-User-Agent", self.headers.get("User-Agent", ""))
        self.send_header("X-Got-Expect", self.headers.get("Expect", ""))
        self.end_headers()
        self.wfile.write(reply)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
