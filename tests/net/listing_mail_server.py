"""A local SMTP server for the listing upload tests (aiosmtpd on 127.0.0.1, a free port).

Usage: listing_mail_server.py OUTDIR [REFUSED...]
Prints the port on the first line once it listens. The n-th DATA (counted from 1) is
refused with 554 when n is among REFUSED; every other is accepted and written as
OUTDIR/<n>.eml. No login is offered.
"""
import asyncio
import os
import sys

from aiosmtpd.smtp import SMTP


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
    handler = Handler(sys.argv[1], {int(a) for a in sys.argv[2:]})
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(handler, hostname="mx.test"), "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


asyncio.run(main())
