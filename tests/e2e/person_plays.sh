#!/bin/sh
# A person's game: the program runs in a real window on a virtual X display (Xvfb) and is played only
# through X events sent with xdotool — short clicks on the controls where the game draws them, pointer
# moves to aim, a quick click to fire — from the title through the consent dialog and the menu into
# the first dinosaur level, which it must win. Where the controls and the quarry are drawn is read from
# the game's own debug dump of its screen (ZK_UI_DUMP); the built-in player is not involved.
#
# usage: person_plays.sh PROGRAM WORK_DIR [SECONDS]
# Exits 0 when the level is won, 1 (with the last dump and the game's log) otherwise. Bounded: the game
# quits after SECONDS (default 300) of its own, and this script gives up shortly after.
set -u
PROGRAM=$1
DIR=$2
LIMIT=${3:-300}
rm -rf "$DIR"
mkdir -p "$DIR"
DUMP=$DIR/dump.txt

for n in $(seq 91 140); do
  if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then break; fi
done
Xvfb :$n -screen 0 1280x720x24 -nolisten tcp >"$DIR/xvfb.log" 2>&1 &
XVFB=$!
GAME=""
cleanup() {
  [ -n "$GAME" ] && kill "$GAME" 2>/dev/null
  kill "$XVFB" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT INT TERM
export DISPLAY=:$n
i=0
while [ ! -e /tmp/.X11-unix/X$n ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done

# Xvfb has no raw mouse input for a captured pointer: SDL then reads it by warping the cursor.
ZK_UI_DUMP=$DUMP SDL_AUDIODRIVER=dummy SDL_MOUSE_RELATIVE_MODE_WARP=1 "$PROGRAM" --data-dir "$DIR/data" --seconds "$LIMIT" >"$DIR/game.log" 2>&1 &
GAME=$!

fail() {
  echo "person_plays: $1"
  echo "---- last dump"; cat "$DUMP" 2>/dev/null
  echo "---- game log (tail)"; tail -n 20 "$DIR/game.log"
  exit 1
}

# The centre of a shown control, or nothing.
centre() { awk -v name="$1" '$1 == "control" && $2 == name { print int($3 + $5 / 2), int($4 + $6 / 2); exit }' "$DUMP"; }
field() { awk -v key="$1" '$1 == key { print $2; exit }' "$DUMP"; }

# What a new player presses on each screen: the forward control, the later steps first (a "back"
# control may share a name with an earlier step's): the mission's end-of-level panels and briefing,
# then the menu's path from the level back to its first screen, the consent dialog last.
PATH_CONTROLS="NextBtn DeclineBtn ClaimBtn ObjectiveContinueBtn SelectDinoLevel:0 DinoLevelSelectionButton
  EnvironmentSelection:Forest WeatherSelection:Sunny CharacterSelectedNext DinoThemeSelected GunEquiped
  GunEquip GunSelectionButton Close TapToPlay WelcomePopUpHide ConsentAgreeBtn"

START=$(date +%s)
clicks=0
shots=0
gain=0.2 # degrees of turn per pixel of mouse motion, until learnt
while :; do
  now=$(date +%s)
  [ $((now - START)) -gt $((LIMIT + 30)) ] && fail "gave up after $((now - START)) s"
  kill -0 "$GAME" 2>/dev/null || fail "the game ended before the level was won"
  sleep 0.4
  [ -s "$DUMP" ] || continue
  [ "$(field outcome)" = "won" ] && { echo "person_plays: won after $clicks clicks and $shots shots in $((now - START)) s"; exit 0; }
  pressed=""
  for name in $PATH_CONTROLS; do
    at=$(centre "$name")
    if [ -n "$at" ]; then
      # Shown panels own the pointer; a click lands where the control is drawn.
      set -- $at
      xdotool mousemove "$1" "$2" sleep 0.05 click 1
      clicks=$((clicks + 1))
      pressed=$name
      sleep 0.6 # the screen answers before the next look
      break
    fi
  done
  [ -n "$pressed" ] && continue
  # Hunting: with the pointer captured, turn towards the nearest quarry with pointer moves and fire a
  # quick click when it sits under the crosshair. How far the view turns for a pixel of mouse motion is
  # learnt from the view's heading, as a person gets the feel of a mouse.
  if [ "$(field pointer)" = "captured" ]; then
    heading=$(awk '$1 == "view" { print $2; exit }' "$DUMP")
    move=$(awk -v gain="$gain" '
      $1 == "view" { w = $5; h = $6; fov = $7 }
      $1 == "target" && !found { tx = $2; ty = $3; found = 1 }
      END {
        if (!found || h == 0) { print "look"; exit }
        dx = tx - w / 2; dy = ty - h / 2; perPixel = fov / h
        if (dx * dx + dy * dy <= 36) { print "fire"; exit }
        # degrees to turn, then mouse pixels at the learnt gain, kept small while it is being learnt
        mx = dx * perPixel * 0.7 / gain; my = dy * perPixel * 0.7 / gain
        lim = 40; if (mx > lim) mx = lim; if (mx < -lim) mx = -lim; if (my > lim) my = lim; if (my < -lim) my = -lim
        if (mx > -1 && mx < 1) mx = dx > 0 ? 1 : (dx < 0 ? -1 : 0)
        if (my > -1 && my < 1) my = dy > 0 ? 1 : (dy < 0 ? -1 : 0)
        printf "%d %d\n", mx, my
      }' "$DUMP")
    case "$move" in
      fire)
        xdotool click 1
        shots=$((shots + 1))
        sleep 0.6 ;;
      look)
        xdotool mousemove_relative -- 20 0 ;; # nothing in view: turn to look for it
      *)
        set -- $move
        xdotool mousemove_relative -- "$1" "$2"
        sleep 0.5
        after=$(awk '$1 == "view" { print $2; exit }' "$DUMP")
        gain=$(awk -v a="$heading" -v b="$after" -v m="$1" -v g="$gain" 'BEGIN {
          d = b - a; if (d > 180) d -= 360; if (d < -180) d += 360
          if (m * m >= 16 && d * m > 0) { n = d / m; g = 0.5 * g + 0.5 * n }
          printf "%.4f\n", g }') ;;
    esac
  fi
done
