"""A local SMTP server for the listing upload tests (aiosmtpd on 127.0.0.1).

Usage: listing_mail_server.py [--port=N] [--tls=DIR] OUTDIR [REFUSED...]
Prints the port on the first line once it listens (N, or a free one). With --tls the server
requires STARTTLS with DIR/cert.pem and DIR/key.pem and then takes any AUTH LOGIN, as the
listing account's server on port 587 does; without it no login is offered. The n-th DATA
(counted from 1) is refused with 554 when n is among REFUSED; every other is accepted and
written as OUTDIR/<n>.eml.
"""
import asyncio
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult


class Handler:
    def __init__(self, outdir, refused):
        self.outdir = outdir
        self.refused = refused
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        if self.count in self.refused:
            return "554 5.7.1 Message refused"
        with open(os.path.join(self.outdir, "%d.eml" % self.count), "wb") as f:
            f.write(envelope.original_content)
        return "250 Message accepted"


async def main():
    args = sys.argv[1:]
    port = 0
    kwargs = {}
    while args and args[0].startswith("--"):
        name, _, value = args.pop(0).partition("=")
        if name == "--port":
            port = int(value)
        elif name == "--tls":
            context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            context.load_cert_chain(os.path.join(value, "cert.pem"), os.path.join(value, "key.pem"))
            kwargs.update(tls_context=context, require_starttls=True, auth_require_tls=True,
                          authenticator=lambda *a: AuthResult(success=True, handled=False))
    handler = Handler(args[0], {int(a) for a in args[1:]})
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(handler, hostname="mx.test", **kwargs),
                                      "127.0.0.1", port)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


asyncio.run(main())
