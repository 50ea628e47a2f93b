#!/bin/sh
# A person on the keyboard: the program runs in a real window on a virtual X display (Xvfb) and is played
# only through key presses sent with xdotool, never the mouse: from the title through the consent dialog
# and the menu's forward path into the first dinosaur level, until its briefing is closed and the hunt
# is on. On each screen it shows the focus with Tab, steps past a control that would start a video, and
# presses Enter. What the screen shows (its controls and the focused one) is read from the game's own
# debug dump (ZK_UI_DUMP).
#
# usage: keys_plays.sh PROGRAM WORK_DIR [SECONDS]
# WORK_DIR is emptied first. Exits 0 when the hunt is on with the focus seen on the consent dialog, the
# menu and the mission; 1 (with the last dump, the keys pressed and the game's log) otherwise. Bounded:
# the game quits after SECONDS (default 300) of its own time, the script gives up after thrice that.
set -u
PROGRAM=$1
DIR=$2
LIMIT=${3:-300}
rm -rf "$DIR"
mkdir -p "$DIR"
DUMP=$DIR/dump.txt
SNAP=$DIR/snap.txt
KEYS=$DIR/keys.log

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$DIR/display" >"$DIR/xvfb.log" 2>&1 &
XVFB=$!
GAME=""
cleanup() {
  [ -n "$GAME" ] && kill "$GAME" 2>/dev/null
  kill "$XVFB" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT INT TERM
i=0
while ! grep -q '[0-9]' "$DIR/display" 2>/dev/null; do
  [ $i -lt 300 ] || { echo "keys_plays: Xvfb did not start"; cat "$DIR/xvfb.log"; exit 1; }
  sleep 0.1
  i=$((i + 1))
done
export DISPLAY=:$(tr -dc '0-9' <"$DIR/display")
export XDG_CONFIG_HOME=$DIR/config XDG_CACHE_HOME=$DIR/cache

ZK_UI_DUMP=$DUMP SDL_AUDIODRIVER=dummy "$PROGRAM" --data-dir "$DIR/data" --seconds "$LIMIT" >"$DIR/game.log" 2>&1 &
GAME=$!

fail() {
  echo "keys_plays: $1"
  echo "---- last dump"; cat "$SNAP" 2>/dev/null
  echo "---- keys"; tail -n 40 "$KEYS" 2>/dev/null
  echo "---- game log (tail)"; tail -n 20 "$DIR/game.log"
  exit 1
}
look() { cp "$DUMP" "$SNAP" 2>/dev/null; }
field() { awk -v key="$1" '$1 == key { print $2; exit }' "$SNAP"; }
# Waits for a screen drawn at least 6 frames after the last look, so the key's effect is on it.
settle() {
  since=$(field frame)
  t=0
  while [ $t -lt 150 ]; do
    sleep 0.1
    look
    f=$(field frame)
    [ -n "$f" ] && [ -n "$since" ] && [ "$f" -ge $((since + 6)) ] && return 0
    t=$((t + 1))
  done
}
press() {
  echo "$(field scene) focus=$(field focus) key=$1" >>"$KEYS"
  xdotool key "$1"
  settle
}

START=$(date +%s)
SEEN=""
while :; do
  [ $(($(date +%s) - START)) -gt $((LIMIT * 3)) ] && fail "gave up after $(($(date +%s) - START)) s"
  kill -0 "$GAME" 2>/dev/null || fail "the game ended before the hunt was on"
  sleep 0.3
  look
  [ -s "$SNAP" ] || continue
  scene=$(field scene)
  focus=$(field focus)
  [ -n "$focus" ] && case " $SEEN " in *" $scene "*) ;; *) SEEN="$SEEN $scene" ;; esac
  if [ "$scene" = Dino_Mode ] && [ "$(field pointer)" = captured ] && [ "$(field outcome)" = playing ]; then
    for s in Consent MainMenu Dino_Mode; do
      case " $SEEN " in *" $s "*) ;; *) fail "no focus was seen in $s (seen in:$SEEN)" ;; esac
    done
    echo "keys_plays: the hunt is on after $(wc -l <"$KEYS") keys in $(($(date +%s) - START)) s"
    exit 0
  fi
  grep -q '^control ' "$SNAP" || continue # a screen with nothing to press: wait
  case "$focus" in
    "") press Tab ;;                        # the first key shows the focus
    ClaimReward | Banner) press Right ;;    # a video, not the way on
    *) press Return ;;
  esac
done
