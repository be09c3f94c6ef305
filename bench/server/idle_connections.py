#!/usr/bin/env python3
"""Opens COUNT TCP connections to HOST:PORT and keeps them open, sending nothing, for SECONDS
(or until killed); prints "open N" once they are all connected.
    idle_connections.py HOST PORT COUNT [SECONDS]"""
import resource
import socket
import sys
import time

host, port, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 60.0
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, max(soft, count + 64)), hard))
held = []
for _ in range(count):
    s = socket.create_connection((host, port), timeout=5)
    held.append(s)
print(f"open {len(held)}", flush=True)
time.sleep(seconds)
for s in held:
    s.close()
