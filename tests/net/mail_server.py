"""A local SMTP server for the mail tests (aiosmtpd on 127.0.0.1, a free port).

Usage: mail_server.py OUTDIR [--tls]
Prints the port on the first line of stdout once it listens. Each message received is
written as OUTDIR/<n>.eml (the bytes of DATA, dots unstuffed) and OUTDIR/<n>.json (envelope).
Logins: AUTH LOGIN with user "tavelin" and password "s3cret pass". Recipients whose
address starts with "refused" get 550. With --tls a self-signed certificate for 127.0.0.1 is
made (OUTDIR/cert.pem) and STARTTLS is required before anything else.
"""
import asyncio
import json
import os
import ssl
import subprocess
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, outdir):
        self.outdir = outdir
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("refused"):
            return "550 5.1.1 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.outdir, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".json", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "tls": session.ssl is not None,
                       "login": (session.auth_data or b"").decode("ascii", "replace")}, f)
        return "250 Message accepted"


def authenticate(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login == b"tavelin"
          and auth_data.password == b"s3cret pass")
    return AuthResult(success=ok, handled=False, auth_data=auth_data.login if ok else None)


async def main():
    outdir = sys.argv[1]
    tls = "--tls" in sys.argv[2:]
    kwargs = dict(authenticator=authenticate, auth_require_tls=tls)
    if tls:
        cert = os.path.join(outdir, "cert.pem")
        key = os.path.join(outdir, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                        key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                        "subjectAltName=IP:127.0.0.1"], check=True, capture_output=True)
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)
        kwargs.update(tls_context=context, require_starttls=True)
    handler = Handler(outdir)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(handler, hostname="mx.test", **kwargs),
                                      "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


asyncio.run(main())
