# What the windowed runs of a person share, sourced by keys_plays.sh and person_plays.sh: the program in
# a real window on a virtual X display (Xvfb), its screen read from the game's own debug dump
# (ZK_UI_DUMP), and everything it started ended when the script exits, however it exits.
#
# The sourcing script sets NAME (its name, for the messages), calls use_work_dir first, and may define
# before_cleanup(), run first when the script exits (to release a held key).

GAME=""
XVFB=""

# use_work_dir DIR ACTIONS_FILE: empties DIR, where the display's and the game's files go, and names in it
# DUMP (the file the game writes its screen to), SNAP (the copy a look takes of it) and ACTIONS (the log
# of what the script did, shown on a failure).
use_work_dir() {
  DIR=$1
  rm -rf "$DIR"
  mkdir -p "$DIR"
  DUMP=$DIR/dump.txt
  SNAP=$DIR/snap.txt
  ACTIONS=$DIR/$2
}

cleanup() {
  command -v before_cleanup >/dev/null 2>&1 && before_cleanup
  [ -n "$GAME" ] && kill "$GAME" 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
  wait 2>/dev/null
}

# start_display [XVFB_ARG...]: a 1280x720 virtual display, named in DISPLAY once it is up. Xvfb picks a
# free display itself and names it on descriptor 3, so runs side by side never collide.
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x720x24 "$@" -nolisten tcp 3>"$DIR/display" >"$DIR/xvfb.log" 2>&1 &
  XVFB=$!
  trap cleanup EXIT INT TERM
  i=0
  while ! grep -q '[0-9]' "$DIR/display" 2>/dev/null; do
    [ $i -lt 300 ] || { echo "$NAME: Xvfb did not start"; cat "$DIR/xvfb.log"; exit 1; }
    sleep 0.1
    i=$((i + 1))
  done
  DISPLAY=:$(tr -dc '0-9' <"$DIR/display")
  export DISPLAY
}

# start_game PROGRAM SECONDS [VAR=VALUE...]: the game in the window, silent, dumping its screen, with
# its data under DIR and its log in DIR/game.log; it quits after SECONDS of its own time.
start_game() {
  program=$1
  seconds=$2
  shift 2
  env ZK_UI_DUMP="$DUMP" SDL_AUDIODRIVER=dummy "$@" "$program" --data-dir "$DIR/data" --seconds "$seconds" \
    >"$DIR/game.log" 2>&1 &
  GAME=$!
}

# fail MESSAGE: says why, shows the last screen the script saw, its last actions and the game's log, and
# exits 1.
fail() {
  echo "$NAME: $1"
  echo "---- last dump"; cat "$SNAP" 2>/dev/null
  echo "---- last actions"; tail -n 40 "$ACTIONS" 2>/dev/null
  echo "---- game log (tail)"; tail -n 20 "$DIR/game.log"
  exit 1
}

# Takes a copy of the screen's dump (the game replaces the file whole, so a copy is never torn).
look() { cp "$DUMP" "$SNAP" 2>/dev/null; }
# The first value of a line of the last look that starts with KEY.
field() { awk -v key="$1" '$1 == key { print $2; exit }' "$SNAP"; }

# settle SINCE FRAMES: waits until the screen shows frame FRAMES or more after SINCE (a frame count), so
# that what was just done has been drawn; gives up quietly after 15 s.
settle() {
  since=$1
  frames=$2
  t=0
  while [ $t -lt 150 ]; do
    sleep 0.1
    look
    f=$(field frame)
    [ -n "$f" ] && [ -n "$since" ] && [ "$f" -ge $((since + frames)) ] && return 0
    t=$((t + 1))
  done
}
