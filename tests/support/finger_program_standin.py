#!/usr/bin/env python3
# A stand-in for the fingerprint program of the desk's bridge: started with the desk's handle
# ("<endpoint>@<runtime folder>") as its only argument, it sends the lines of the environment
# variable FINGER_STANDIN_LINES (separated by "|") to the desk's local socket, one connection
# each, writes "started" to the file FINGER_STANDIN_MARK, and then waits until it is ended.
import os
import signal
import socket
import sys
import time

handle = sys.argv[1] if len(sys.argv) > 1 else ""
endpoint, _, runtime = handle.partition("@")
path = os.path.join(runtime, "veldesk-%d" % os.getuid(), endpoint + ".sock")
mark = os.environ.get("FINGER_STANDIN_MARK", "")


def ended(*_):
    if mark:
        with open(mark, "a") as f:
            f.write("ended\n")
    sys.exit(0)


signal.signal(signal.SIGTERM, ended)
if mark:
    with open(mark, "w") as f:
        f.write("started " + handle + "\n")
for line in filter(None, os.environ.get("FINGER_STANDIN_LINES", "").split("|")):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(path)
    s.sendall((line + "\n").encode())
    s.close()
while True:
    time.sleep(0.1)
