"""A fake of the maker's web server for the form-request tests: listens on 127.0.0.1 and
prints its port on the first line.

Usage: maker_server.py FOLDER
When FOLDER/tls-name exists, the server speaks https with a certificate made for the name
in that file (an IP address or a DNS name); the certificate, its own authority, is written
to FOLDER/cert.pem for the client to trust.

POST paths:
  /echo           200, the request body as it came (with a Content-Length)
  /utf8           200, Japanese text in UTF-8
  /chunked?n=N    200, N bytes "0123456789..." in chunks (of 100 below 10000)
  /close?n=N      200, N bytes without a length, ended by closing the connection
  /status/N       status N with a short page
  /stall          the headers, then nothing for 30 seconds
  /admin/update_info.php   200, the content of FOLDER/update_info.txt (404 without it)
GET paths: the files under FOLDER/www, as they are (404 for anything else).
Each request is appended to FOLDER/requests.log as "<path> <content-type>" (a GET as
"GET <path>").
"""
import http.server
import os
import ssl
import subprocess
import sys
import time
import urllib.parse

ROOT = sys.argv[1]


def digits(n):
    return (b"0123456789" * (n // 10 + 1))[:n]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with open(os.path.join(ROOT, "requests.log"), "a") as log:
            log.write("%s %s\n" % (self.path, self.headers.get("Content-Type", "")))
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        n = int(query.get("n", ["0"])[0])
        if url.path == "/echo":
            self.reply(200, body)
        elif url.path == "/utf8":
            self.reply(200, "東京都千代田区丸の内１－１".encode("utf-8"))
        elif url.path == "/chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            data = digits(n)
            step = 100 if n < 10000 else 65536
            for i in range(0, len(data), step):
                piece = data[i:i + step]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                self.wfile.flush()
            self.wfile.write(b"0\r\n\r\n")
        elif url.path == "/close":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(digits(n))
            self.wfile.flush()
            self.close_connection = True
        elif url.path.startswith("/status/"):
            self.reply(int(url.path[len("/status/"):]), b"error page")
        elif url.path == "/admin/update_info.php":
            path = os.path.join(ROOT, "update_info.txt")
            if os.path.exists(path):
                with open(path, "rb") as f:
                    self.reply(200, f.read())
            else:
                self.reply(404, b"no such page")
        elif url.path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.flush()
            time.sleep(30)
        else:
            self.reply(404, b"no such page")

    def do_GET(self):
        with open(os.path.join(ROOT, "requests.log"), "a") as log:
            log.write("GET %s\n" % self.path)
        www = os.path.realpath(os.path.join(ROOT, "www"))
        path = os.path.realpath(os.path.join(www, urllib.parse.unquote(
            urllib.parse.urlsplit(self.path).path).lstrip("/")))
        if not path.startswith(www + os.sep) or not os.path.isfile(path):
            self.reply(404, b"no such file")
            return
        with open(path, "rb") as f:
            self.reply(200, f.read())

    def reply(self, status, data):
        self.send_response(status)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that gave up (a size cap, a time-out) is what some tests want


server = Server(("127.0.0.1", 0), Handler)
name_file = os.path.join(ROOT, "tls-name")
if os.path.exists(name_file):
    name = open(name_file).read().strip()
    cert = os.path.join(ROOT, "cert.pem")
    key = os.path.join(ROOT, "key.pem")
    kind = "IP" if name.replace(".", "").isdigit() else "DNS"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                    "-out", cert, "-days", "2", "-subj", "/CN=" + name, "-addext",
                    "subjectAltName=%s:%s" % (kind, name)], check=True, capture_output=True)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
