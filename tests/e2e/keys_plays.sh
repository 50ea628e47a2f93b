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
NAME=keys_plays
. "$(dirname "$0")/window_session.sh"
PROGRAM=$1
LIMIT=${3:-300}
use_work_dir "$2" keys.log

start_display
export XDG_CONFIG_HOME=$DIR/config XDG_CACHE_HOME=$DIR/cache
start_game "$PROGRAM" "$LIMIT"

# Presses a key and waits for a screen drawn at least 6 frames after the last look, so the key's effect
# is on it.
press() {
  echo "$(field scene) focus=$(field focus) key=$1" >>"$ACTIONS"
  xdotool key "$1"
  settle "$(field frame)" 6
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
    echo "keys_plays: the hunt is on after $(wc -l <"$ACTIONS") keys in $(($(date +%s) - START)) s"
    exit 0
  fi
  grep -q '^control ' "$SNAP" || continue # a screen with nothing to press: wait
  case "$focus" in
    "") press Tab ;;                        # the first key shows the focus
    ClaimReward | Banner) press Right ;;    # a video, not the way on
    *) press Return ;;
  esac
done
