#!/usr/bin/python3
"""A mail server for the tests, on a loopback port.

serve DIR USER PASSWORD: listens on 127.0.0.1 (a free port, printed as "PORT n" once ready),
demands AUTH PLAIN or LOGIN with USER/PASSWORD before MAIL, and writes each message it takes to
DIR/NNNNNN.eml (the bytes as received, dots already removed) with NNNNNN.json beside it (envelope
sender, recipients, the authenticated user). Each connection adds a line to DIR/connections.
A recipient whose local part starts with "temp" is refused with 451, "perm" with 550.
Ends when its standard input closes.

read DIR: one JSON line per stored message, parsed with Python's email module: the Message-ID,
the decoded To and Subject, how many To headers, the text body, the attachments.
"""
import asyncio
import email
import email.policy
import hashlib
import json
import os
import sys
import threading


def serve(folder, user, password):
    import warnings
    warnings.filterwarnings("ignore")
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

    os.makedirs(folder, exist_ok=True)
    lock = threading.Lock()
    counter = [0]

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login == user.encode() and auth_data.password == password.encode()
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            local = address.split("@")[0].lower()
            if local.startswith("temp"):
                return "451 4.3.0 Try again later"
            if local.startswith("perm"):
                return "550 5.1.1 No such mailbox here"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            with lock:
                counter[0] += 1
                n = counter[0]
            base = os.path.join(folder, "%06d" % n)
            with open(base + ".tmp", "wb") as f:
                f.write(envelope.original_content)
            with open(base + ".json", "w") as f:
                json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                           "user": (session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword)
                                    else "")}, f)
            os.rename(base + ".tmp", base + ".eml")
            return "250 OK queued as %d" % n

    class CountingSMTP(SMTP):
        def connection_made(self, transport):
            with lock, open(os.path.join(folder, "connections"), "a") as f:
                f.write("1\n")
            super().connection_made(transport)

    class Sink(Controller):
        def factory(self):
            return CountingSMTP(self.handler, auth_required=True, auth_require_tls=False,
                                authenticator=authenticator, hostname="sink.test")

    import socket
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    controller = Sink(Handler(), hostname="127.0.0.1", port=port)
    controller.start()
    # The controller's own check that the server is up is no client's connection.
    try:
        os.remove(os.path.join(folder, "connections"))
    except FileNotFoundError:
        pass
    print("PORT %d" % port, flush=True)
    try:
        sys.stdin.read()
    finally:
        controller.stop()


def read(folder):
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".eml"):
            continue
        with open(os.path.join(folder, name), "rb") as f:
            raw = f.read()
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        body = msg.get_body(preferencelist=("plain",))
        attachments = []
        for part in msg.iter_attachments():
            data = part.get_payload(decode=True) or b""
            attachments.append({"filename": part.get_filename(), "type": part.get_content_type(),
                                "size": len(data), "sha1": hashlib.sha1(data).hexdigest()})
        envelope = {}
        side = os.path.join(folder, name[:-4] + ".json")
        if os.path.exists(side):
            with open(side) as f:
                envelope = json.load(f)
        print(json.dumps({"file": name, "message_id": str(msg["Message-ID"]), "to": str(msg["To"]),
                          "to_count": len(msg.get_all("To") or []), "subject": str(msg["Subject"]),
                          "from": str(msg["From"]), "body": body.get_content() if body else "",
                          "attachments": attachments, "envelope": envelope,
                          "long_lines": sum(1 for line in raw.split(b"\r\n") if len(line) > 998)}))


if __name__ == "__main__":
    if sys.argv[1] == "serve":
        serve(sys.argv[2], sys.argv[3], sys.argv[4])
    elif sys.argv[1] == "read":
        read(sys.argv[2])
