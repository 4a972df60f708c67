#!/usr/bin/env bash
# Wake-ups and CPU of the programs while they wait, in a private tmux server:
# the launcher, setup and the demo idle, and the demo while the mouse holds
# its list window's right scroll arrow down (the bar repeats with pauses),
# and how long each step of that repeat took.
#   bench/idle_wakeups.sh [station dir, default build/station] [seconds, default 5]
# Wake-ups are voluntary context switches (/proc/PID/status); CPU is utime +
# stime (/proc/PID/stat) over the same time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
station=$(cd "${1:-$root/build/station}" && pwd)
seconds=${2:-5}
work=$(mktemp -d)
runs=0
server=""
stop() { [ -z "$server" ] || tmux -L "$server" kill-server 2>/dev/null || true; }
trap 'stop; rm -rf "$work"' EXIT

# The demo lists the current directory: give it more files than fit, in
# columns of nine, more than a held arrow steps through in 30 s.
for i in $(seq 100 899); do : > "$work/file$i.txt"; done

switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Starts PROGRAM in a pane of a fresh server and waits until TEXT is on its screen.
start() {
  stop
  runs=$((runs + 1))
  server=torva-bench-$$-$runs
  tmux -L "$server" -f /dev/null new-session -d -s S -x 80 -y 25 -c "$work" "exec env TERM=xterm $1" \; \
    set-option -w -t S window-size manual
  for _ in $(seq 1 200); do
    tmux -L "$server" capture-pane -p -t S | grep -q "$2" && return 0
    sleep 0.02
  done
  echo "no '$2' on the screen of $1" >&2
  exit 1
}

# One line of figures for the pane's program over $seconds.
measure() {
  local pid s0 c0 s1 c1 hz
  pid=$(tmux -L "$server" display-message -p -t S '#{pane_pid}')
  hz=$(getconf CLK_TCK)
  s0=$(switches "$pid"); c0=$(cpu_ticks "$pid")
  sleep "$seconds"
  s1=$(switches "$pid"); c1=$(cpu_ticks "$pid")
  awk -v n="$1" -v s=$((s1 - s0)) -v c=$((c1 - c0)) -v t="$seconds" -v hz="$hz" \
    'BEGIN {printf "%-28s %8.1f wake-ups/s %7.2f %% CPU\n", n, s / t, 100 * c / hz / t}'
}

start "$station/torvadesk" "OnLine"
measure "launcher, idle"
start "$station/SETUP.EXE" "F10"
measure "setup, idle"
start "$station/demo" "Ready"
measure "demo, idle"
# SGR press of the left button on the list window's right arrow (column 39,
# row 15 counted from 1), held while measuring, then released.
tmux -L "$server" send-keys -t S -H 1b 5b 3c 30 3b 33 39 3b 31 35 4d
measure "demo, scroll arrow held"
tmux -L "$server" send-keys -t S -H 1b 5b 3c 30 3b 33 39 3b 31 35 6d
# Each step of the held arrow moves the list a column (nine files): the
# time a step took, from the position the demo's status line gives after
# the release (the first step comes after one pause too).
sleep 0.5
position=$(tmux -L "$server" capture-pane -p -t S | sed -n 's/.*Files: mouse moved, \([0-9]*\)\/.*/\1/p')
awk -v p="${position:-1}" -v t="$seconds" \
  'BEGIN {n = (p - 1) / 9; printf "%-28s %8d steps  %7.3f s a step\n", "demo, scroll arrow held", n, n ? t / n : 0}'
