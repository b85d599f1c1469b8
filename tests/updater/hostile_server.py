"""Download servers for the updater's tests, well-behaved and hostile, on 127.0.0.1.

    hostile_server.py ROOT [CERT KEY]

Prints one line "HTTP HTTPS OTHER": the ports of the HTTP server, of the same server over
TLS (0 without a certificate) and of a peer that speaks no HTTP at all. Besides the files
of ROOT the HTTP servers know:
  /drip/<file>        promises the file, then sends two bytes a second
  /drop/<file>        sends half the file and closes
  /endless/<file>     a body without a length that never ends
(the files lie under ROOT/drip, ROOT/drop, ROOT/endless; a ".sig" there comes as it is)
  /redirect?to=<url>  answers 302 to the given address
Each request is appended to requests.log in ROOT as "<method> <path>".
"""
import http.server
import os
import socket
import ssl
import sys
import threading
import time
import urllib.parse

ROOT = sys.argv[1]


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=ROOT, **kwargs)

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        with open(os.path.join(ROOT, "requests.log"), "a") as log:
            log.write(self.command + " " + self.path + "\n")
        url = urllib.parse.urlsplit(self.path)
        try:
            hostile = not url.path.endswith(".sig")
            if hostile and url.path.startswith("/drip/"):
                with open(os.path.join(ROOT, url.path[1:]), "rb") as f:
                    data = f.read()
                self.send_response(200)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                for i in range(0, len(data), 2):
                    self.wfile.write(data[i:i + 2])
                    self.wfile.flush()
                    time.sleep(1)
                return
            if hostile and url.path.startswith("/drop/"):
                with open(os.path.join(ROOT, url.path[1:]), "rb") as f:
                    data = f.read()
                self.send_response(200)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data[: len(data) // 2])
                self.wfile.flush()
                self.close_connection = True
                return
            if hostile and url.path.startswith("/endless/"):
                self.send_response(200)
                self.send_header("Connection", "close")
                self.end_headers()
                block = b"x" * 65536
                while True:
                    self.wfile.write(block)
                return
            if url.path == "/redirect":
                target = urllib.parse.parse_qs(url.query)["to"][0]
                self.send_response(302)
                self.send_header("Location", target)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
        except (BrokenPipeError, ConnectionResetError):
            return
        super().do_GET()


def serve(server):
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def not_http(listener):
    while True:
        conn, _ = listener.accept()
        try:
            conn.sendall(b"SSH-2.0-OpenSSH_9.2\r\nProtocol mismatch.\r\n")
            time.sleep(0.2)
        except OSError:
            pass
        conn.close()


http_port = serve(http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler))
https_port = 0
if len(sys.argv) > 3:
    secure = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[2], sys.argv[3])
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    https_port = serve(secure)
other = socket.socket()
other.bind(("127.0.0.1", 0))
other.listen(8)
threading.Thread(target=not_http, args=(other,), daemon=True).start()
print(http_port, https_port, other.getsockname()[1], flush=True)
while True:
    time.sleep(3600)
