"""The map server's geocoding endpoint for the tests, on a free port of 127.0.0.1.

Usage: GeocodeServer.py FOLDER. Prints its port on the first line of stdout once it listens.
POST /tavelin_kv/get_latlng.php answers 200 with the bytes of FOLDER/reply.bin; with a file
FOLDER/status it answers with that status instead; with a file FOLDER/stall it sends nothing
for a minute. Each request's path, headers and body are written to FOLDER/request.N.
"""
import http.server
import os
import sys
import time

FOLDER = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    count = 0

    def log_message(self, format, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        Handler.count += 1
        with open(os.path.join(FOLDER, "request.%d" % Handler.count), "wb") as f:
            f.write(self.path.encode("latin-1") + b"\n")
            f.write(bytes(self.headers))
            f.write(body)
        if os.path.exists(os.path.join(FOLDER, "stall")):
            time.sleep(60)
            return
        status = 200
        if os.path.exists(os.path.join(FOLDER, "status")):
            status = int(open(os.path.join(FOLDER, "status")).read().strip())
        reply = b""
        if self.path == "/tavelin_kv/get_latlng.php":
            with open(os.path.join(FOLDER, "reply.bin"), "rb") as f:
                reply = f.read()
        else:
            status = 404
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
