#!/usr/bin/env python3
"""The launcher's menu, first frame, in bytes per TERM, beside dialog's
five-item menu and ncurses painting the same menu's cells.

Each program runs on an 80 x 25 pty of its own inside a tmux pane (tmux is
the terminal: it answers what the program asks, as it answers any program),
under each TERM; what it writes is counted until it waits for a key (1 s of
quiet). For the launcher that is its start (the question it asks, the
palette where set) and its first frame; for dialog its start and its menu;
for ncurses (build/tests/fronts/terminal/ncurses_paint) initscr and the
painted menu, up to the end of the frame.

    bench/first_frame.py BUILD [TERM ...]

BUILD is a build tree with the tests on (tools/test). dialog must be
installed (apt-get install dialog).
"""
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import fcntl

TERMS = ["xterm-256color", "xterm", "tmux-256color", "screen-256color", "rxvt-unicode-256color", "st-256color",
         "putty", "linux", "vt100"]
QUIET_SECONDS = 1.0
MARK = b"<<frame>>"


def relay(out_path, argv):
    """Runs argv on an 80 x 25 pty, passes its bytes to our terminal and our
    terminal's to it, and keeps what it wrote until it went quiet."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    pid = os.fork()
    if pid == 0:
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.execvp(argv[0], argv)
    os.close(slave)
    saved = termios.tcgetattr(0)
    os.system("stty raw -echo")
    written = b""
    last = time.time()
    try:
        while time.time() - last < QUIET_SECONDS:
            ready, _, _ = select.select([master, 0], [], [], 0.05)
            if master in ready:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    break
                if not data:
                    break
                written += data
                os.write(1, data)
                last = time.time()
            if 0 in ready:
                os.write(master, os.read(0, 4096))
    finally:
        termios.tcsetattr(0, termios.TCSADRAIN, saved)
        os.kill(pid, signal.SIGTERM)
        os.waitpid(pid, 0)
    with open(out_path + ".part", "wb") as f:
        f.write(written)
    os.rename(out_path + ".part", out_path)


def written_in_tmux(server, term, argv, workdir):
    """What argv writes before its first key, as a tmux pane running it
    under TERM=term sees it."""
    out = os.path.join(workdir, "written")
    if os.path.exists(out):
        os.remove(out)
    inner = ["env", "TERM=" + term, "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "HOME=" + workdir, sys.executable, os.path.abspath(__file__), "--relay", out, "--"] + argv
    subprocess.run(["tmux", "-L", server, "-f", "/dev/null", "new-session", "-d", "-s", "bench", "-x", "80", "-y",
                    "25", subprocess.list2cmdline(inner)], check=True, cwd=workdir)
    deadline = time.time() + 30
    while not os.path.exists(out) and time.time() < deadline:
        time.sleep(0.05)
    subprocess.run(["tmux", "-L", server, "kill-server"], stderr=subprocess.DEVNULL)
    with open(out, "rb") as f:
        return f.read()


def ncurses_frame(bytes_):
    """ncurses_paint's start and frame: up to its second mark, marks left out."""
    first = bytes_.find(MARK)
    second = bytes_.find(MARK, first + len(MARK))
    if first < 0 or second < 0:
        return None
    return bytes_[:first] + bytes_[first + len(MARK):second]


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--relay":
        relay(sys.argv[2], sys.argv[4:])
        return 0
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    terms = sys.argv[2:] or TERMS
    station = os.path.join(build, "station")
    paint = os.path.join(build, "tests", "host", "terminal", "ncurses_paint")
    dump = os.path.join(build, "tests", "host", "terminal", "dump_menu_screen")
    for tool in ("tmux", "dialog"):
        if shutil.which(tool) is None:
            print(tool + " is missing (apt-get install " + tool + ")")
            return 2
    with tempfile.TemporaryDirectory(prefix="torva-first-frame-") as workdir:
        for program in ("torvadesk", "SETUP.EXE"):
            shutil.copy(os.path.join(station, program), workdir)
        image = os.path.join(workdir, "menu.scr")
        with open(image, "wb") as f:
            f.write(subprocess.run([dump], check=True, capture_output=True).stdout)
        server = "torva-first-frame-%d" % os.getpid()
        # slow_link's menu of five (bench/slow_link/main.cpp).
        dialog = ["dialog", "--menu", "TORVA DESK", "15", "40", "5", "TORVA", "Packet terminal", "SETUP",
                  "Station setup", "CONFIG", "Configuration", "ABOUT", "About", "QUIT", "Leave"]
        print("%-22s %10s %10s %10s %14s" % ("TERM", "torvadesk", "dialog", "ncurses", "torvadesk/ncurses"))
        for term in terms:
            ours = len(written_in_tmux(server, term, ["./torvadesk"], workdir))
            theirs = len(written_in_tmux(server, term, dialog, workdir))
            painted = ncurses_frame(written_in_tmux(server, term, [paint, image], workdir))
            curses = len(painted) if painted is not None else 0
            print("%-22s %10d %10d %10d %14.2f" % (term, ours, theirs, curses, ours / curses if curses else 0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
