#!/usr/bin/env python3
"""How soon a key is answered after a flood of mouse clicks: pcprobe with a
mouse handler on a pty, 10 MB of SGR press/release reports written as fast as
the program reads them, then a key; the time from the flood's last byte to
the screen showing the key's word.

    bench/mouse_flood.py build/tests/probes/pcprobe [megabytes]
"""
import fcntl, os, pty, select, struct, sys, termios, time

PROBE = sys.argv[1] if len(sys.argv) > 1 else "build/tests/probes/pcprobe"
MEGABYTES = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
CLICK = b"\x1b[<0;10;5M\x1b[<0;10;5m"


def main():
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm"
        os.execv(PROBE, [PROBE, "--mouse"])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    seen = bytearray()

    def pump(done, timeout):
        deadline = time.monotonic() + timeout
        while not done() and time.monotonic() < deadline:
            if select.select([fd], [], [], 0.01)[0]:
                seen.extend(os.read(fd, 65536))
                del seen[:-65536]
        return done()

    if not pump(lambda: b"MOUSE none" in seen, 5):
        sys.exit("pcprobe did not come up")
    flood = CLICK * int(MEGABYTES * 1024 * 1024 / len(CLICK))
    os.set_blocking(fd, False)
    start, sent = time.monotonic(), 0
    while sent < len(flood):
        readable, writable, _ = select.select([fd], [fd], [], 0.05)
        if readable:
            seen.extend(os.read(fd, 65536))
            del seen[:-65536]
        if writable:
            try:
                sent += os.write(fd, flood[sent:sent + 65536])
            except BlockingIOError:
                pass
    end = time.monotonic()
    os.write(fd, b"x")
    answered = pump(lambda: b"KEY 2D78" in seen, 60)
    print("%.0f MB of clicks in %.1f s; the key %s %.0f ms after the flood's end"
          % (MEGABYTES, end - start, "answered" if answered else "NOT answered", (time.monotonic() - end) * 1000))
    os.kill(pid, 9)
    os.waitpid(pid, 0)


main()
