#!/usr/bin/env python3
"""How long a lone ESC takes to reach the program: pcprobe on a pty, ESC
written, the time until the screen shows its key word. Local terminal, remote
login (SSH_TTY set), and the kitty keyboard protocol (the pty answers the
start's question; ESC comes as CSI 27 u).

    bench/esc_delay.py build/tests/probes/pcprobe
"""
import os, pty, select, statistics, sys, time

PROBE = sys.argv[1] if len(sys.argv) > 1 else "build/tests/probes/pcprobe"
ROUNDS = 20


def read_until(fd, buf, text, timeout=5.0):
    deadline = time.monotonic() + timeout
    while text not in buf:
        left = deadline - time.monotonic()
        if left <= 0:
            raise RuntimeError("no %r" % text)
        if select.select([fd], [], [], left)[0]:
            buf += os.read(fd, 65536)
    return buf


def measure(env_extra, kitty):
    pid, fd = pty.fork()
    if pid == 0:
        env = {k: v for k, v in os.environ.items() if not k.startswith("SSH_")}
        env.update(TERM="xterm", **env_extra)
        os.execve(PROBE, [PROBE], env)
    # The start's question ends with the device attributes; only the kitty
    # flags and those are answered here.
    buf = read_until(fd, b"", b"\x1b[c")
    os.write(fd, (b"\x1b[?0u" if kitty else b"") + b"\x1b[?62;22c")
    buf = read_until(fd, buf, b"READY")
    esc = b"\x1b[27u" if kitty else b"\x1b"
    delays = []
    for _ in range(ROUNDS):
        # The screen is drawn by difference: the key word's cells are written
        # when it changes, so ESC and x take turns.
        start = time.monotonic()
        os.write(fd, esc)
        buf = read_until(fd, b"", b"011B")
        delays.append((time.monotonic() - start) * 1000)
        os.write(fd, b"x")
        read_until(fd, b"", b"2D78")
        time.sleep(0.05)
    os.write(fd, b"\x1b[113;5u" if kitty else b"\x11")
    os.waitpid(pid, 0)
    return delays


for name, env, kitty in [("local", {}, False), ("remote (SSH_TTY)", {"SSH_TTY": "/dev/pts/9"}, False),
                         ("kitty protocol", {}, True)]:
    d = measure(env, kitty)
    print("%-18s lone ESC: median %5.1f ms, min %5.1f, max %5.1f (%d rounds)" %
          (name, statistics.median(d), min(d), max(d), len(d)))
