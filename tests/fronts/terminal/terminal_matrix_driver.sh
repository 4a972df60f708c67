#!/bin/sh
# The shell's part in a terminal of the matrix test: run as the terminal's
# (or the multiplexer's) program, it shows what the test photographs and
# reads back what only the inside of the terminal can tell.
#   terminal_matrix_driver.sh DIR STATION DEMO_DIR
# It paints a field of red blanks (where the cells lie), each reference the
# test wrote (DIR/NAME for each NAME in DIR/refs, bytes to show as they
# stand), then runs the
# launcher in STATION and the demo in DEMO_DIR, the demo on the date of the
# headless front's shot (its calendar shows the month). Before the first and after
# each it records the terminal's state as DIR/state-NAME-*: modes (the
# answers to DECRQM for the modes the programs touch, kitty's keyboard flags,
# then the device attributes, which end the answers), stray (input that came
# unasked) and a screen of the sixteen colours as swatches. After each thing
# shown it creates DIR/ready.STEP and waits for the test's DIR/go.STEP; the
# file DIR/quit, or two minutes without either, ends it.
# The launcher runs under job control, as from a prompt: stopped (Ctrl-Z),
# it goes on (fg) once the state is recorded as "stopped".
#   terminal_matrix_driver.sh --state NAME DIR
# records the state alone: the launcher's CONFIG.EXE, a child it runs.
set -u
esc=$(printf '\033')

step() {
  : >"$dir/ready.$1"
  waited=0
  until [ -e "$dir/go.$1" ]; do
    [ ! -e "$dir/quit" ] && [ $waited -lt 2400 ] || exit 0
    sleep 0.05
    waited=$((waited + 1))
  done
}

# 25 rows of blanks in background colour $1 (an SGR), the cursor hidden.
field() {
  printf '\033[?25l\033[H\033[2J'
  row=1
  while [ $row -le 25 ]; do
    printf '\033[%d;1H\033[%sm%80s\033[m' $row "$1" ''
    row=$((row + 1))
  done
}

state() {
  saved=$(stty -g)
  stty raw -echo min 0 time 5
  dd bs=4096 count=1 2>/dev/null >"$dir/state-$1-stray"
  stty min 0 time 10
  printf '\033[?1$p\033[?7$p\033[?25$p\033[?66$p\033[?1000$p\033[?1002$p\033[?1003$p\033[?1006$p'
  printf '\033[?1049$p\033[?2004$p\033[?u\033[c'
  : >"$dir/state-$1-modes"
  while chunk=$(dd bs=4096 count=1 2>/dev/null) && [ -n "$chunk" ]; do
    printf '%s' "$chunk" >>"$dir/state-$1-modes"
    ! grep -q "$esc\[?[0-9;]*c" "$dir/state-$1-modes" || break
  done
  stty "$saved"
  # Sixteen swatches side by side, five columns each.
  printf '\033[?25l\033[H\033[2J'
  row=1
  while [ $row -le 25 ]; do
    printf '\033[%d;1H' $row
    for sgr in 40 41 42 43 44 45 46 47 100 101 102 103 104 105 106 107; do printf '\033[%sm     ' $sgr; done
    printf '\033[m'
    row=$((row + 1))
  done
  step "state-$1"
  printf '\033[m\033[H\033[2J\033[?25h'
}

if [ "$1" = --state ]; then
  dir=$3
  state "$2"
  exit 0
fi
dir=$1 station=$2 demo=$3
printf '%s\n%s\n%s\n' "$TERM" "${COLORTERM-}" "$(locale charmap)" >"$dir/env"
stty size >"$dir/size"
field 41
step field
for ref in $(cat "$dir/refs"); do
  cat "$dir/$ref"
  step "$ref"
done
printf '\033[m\033[H\033[2J\033[?25h'
state before
set -m
(cd "$station" && exec ./torvadesk)
status=$?
if [ $status -eq 148 ]; then  # stopped by SIGTSTP
  state stopped
  fg >/dev/null
  status=$?
fi
set +m
echo $status >"$dir/status-torvadesk"
state torvadesk
# What the demo says on stderr is kept for the test's report, where it ends
# otherwise than by its ESC.
# libfaketime itself, not its faketime wrapper: the wrapper's shared memory
# is named by process id and left behind by a run that was killed, and a
# later wrapper that gets the same id cannot start.
faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 | head -n 1)
(cd "$demo" && LD_PRELOAD=$faketime_lib FAKETIME="@2024-06-01 06:10:30" exec "$station/demo") 2>"$dir/stderr-demo"
echo $? >"$dir/status-demo"
state demo
