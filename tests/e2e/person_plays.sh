#!/bin/sh
# A person's game: the program runs in a real window on a virtual X display (Xvfb) and is played only
# through X events sent with xdotool — short clicks on the controls where the game draws them, pointer
# moves to aim, a right click to scope, the wheel to zoom, W to walk and a quick click to fire — from the
# title through the consent dialog and the menu into the first dinosaur level, which it must win. What
# the screen shows (the controls, the view, where the quarry is drawn and whether it is in plain sight)
# is read from the game's own debug dump of its screen (ZK_UI_DUMP); the built-in player is not involved.
#
# It plays like a patient person on a slow machine: every action is followed by a look at a screen
# drawn after it (the dump's frame count), how far the view turns for a pixel of mouse motion is learnt
# from the view's heading, and a lost hunt is restarted from the loss panel while the time allows.
#
# usage: person_plays.sh PROGRAM WORK_DIR [SECONDS]
# WORK_DIR is emptied first. Exits 0 when the level is won, 1 (with the last dump, the actions and the
# game's log) otherwise.
# Bounded: the game quits after SECONDS (default 600) of its own time, and this script gives up after
# three times that of wall-clock time (a game time step is at most a third of a second).
set -u
NAME=person_plays
. "$(dirname "$0")/window_session.sh"
PROGRAM=$1
LIMIT=${3:-600}
use_work_dir "$2" actions.log

WALKING=0
before_cleanup() { [ "$WALKING" = 1 ] && xdotool keyup w 2>/dev/null; }

# The screen's picture stays in DIR/Xvfb_screen0 (an XWD image) for a look after a failure.
start_display -fbdir "$DIR"
# Xvfb has no raw mouse input for a captured pointer: SDL then reads it by warping the cursor.
start_game "$PROGRAM" "$LIMIT" SDL_MOUSE_RELATIVE_MODE_WARP=1

START=$(date +%s)
elapsed() { echo $(($(date +%s) - START)); }
# The action log: seconds, the screen's frame, what was done, and the quarry as it was drawn then.
say() { echo "$(elapsed)s f${frame:-0} $* | $(grep -m 1 '^target' "$SNAP" 2>/dev/null)" >>"$ACTIONS"; }

# What a new player presses on each screen: the forward control, the later steps first (a "back"
# control may share a name with an earlier step's): the loss panel's restart, the mission's end-of-level
# panels and briefing, an ad's close, then the menu's path from the level back to its first screen, the
# consent dialog last.
PATH_CONTROLS="RestartBtn NextBtn DeclineBtn ClaimBtn ObjectiveContinueBtn Close SelectDinoLevel:0
  DinoLevelSelectionButton EnvironmentSelection:Forest WeatherSelection:Sunny CharacterSelectedNext
  DinoThemeSelected GunEquiped GunEquip GunSelectionButton TapToPlay WelcomePopUpHide ConsentAgreeBtn"

# The hunter's next move from what the screen shows, one of:
#   click X Y NAME | won | wait | look MX | turn MX MY | scope | zoomin | zoomout | fire | walk | stop
# gain: degrees the view turns per pixel of mouse motion (as learnt); walking: 1 while W is held;
# hiddenFor: how many looks in a row the quarry has been out of sight.
decide() {
  awk -v path="$PATH_CONTROLS" -v gain="$1" -v walking="$2" -v hiddenFor="$3" '
    function abs(v) { return v < 0 ? -v : v }
    function clampv(v, m) { return v > m ? m : (v < -m ? -m : v) }
    BEGIN { n = split(path, order, /[ \n]+/) }
    $1 == "outcome" { outcome = $2 }
    $1 == "pointer" { pointer = $2 }
    $1 == "control" { shown[$2] = int($3 + $5 / 2) " " int($4 + $6 / 2) }
    $1 == "view" { w = $4; h = $5; fov = $6 }
    $1 == "scope" { scoped = ($2 == "on") }
    $1 == "target" && (!found || $4 < dist) {
      found = 1; tx = $2; ty = $3; dist = $4; l = $5; t = $6; r = $7; b = $8; seen = ($9 == "seen")
    }
    END {
      if (outcome == "won") { print "won"; exit }
      for (i = 1; i <= n; i++) if (order[i] in shown) { print "click", shown[order[i]], order[i]; exit }
      if (pointer != "captured" || h == 0) { print "wait"; exit }
      pi = atan2(0, -1)
      focal = (h / 2) / (sin(fov * pi / 360) / cos(fov * pi / 360))
      if (!found) { if (walking) print "stop"; else print "look", int(60 / gain); exit }
      yaw = atan2(tx - w / 2, focal) * 180 / pi
      pitch = atan2(ty - h / 2, focal) * 180 / pi
      off = abs(yaw) > abs(pitch) ? abs(yaw) : abs(pitch)
      near = seen && dist < 20
      # Out of sight for a while (a moment behind a bush does not count): walk towards it, facing it.
      # In sight: stand and shoot, through the scope unless it is near.
      lost = !seen && hiddenFor >= 4
      if (lost && off < 25 && !walking && !scoped) { print "walk"; exit }
      if ((seen || off >= 25) && walking) { print "stop"; exit }
      if (scoped && (lost || near || off > 20)) { print "scope"; exit }
      if (!scoped && seen && !near && off < 8) { print "scope"; exit }
      bh = b - t; bw = r - l
      if (seen && bw > 0 && w / 2 > l + bw * 0.25 && w / 2 < r - bw * 0.25 && h / 2 > t + bh * 0.2 && h / 2 < b - bh * 0.2) {
        print "fire"; exit
      }
      if (scoped && off < 3 && bh < 40 && fov > 6) { print "zoomin"; exit }
      if (scoped && bh > 200) { print "zoomout"; exit }
      mx = clampv(yaw * 0.8 / gain, 400); my = clampv(pitch * 0.8 / gain, 300)
      if (abs(mx) < 1 && abs(yaw) > 0.05) mx = yaw > 0 ? 1 : -1
      if (abs(my) < 1 && abs(pitch) > 0.05) my = pitch > 0 ? 1 : -1
      printf "turn %d %d\n", mx, my
    }' "$SNAP"
}

clicks=0
shots=0
restarts=0
gain=0.1  # degrees per pixel of mouse motion, until learnt
gainFov=0 # the field of view the gain was learnt at
hiddenFor=0
while :; do
  [ "$(elapsed)" -gt $((LIMIT * 3)) ] && fail "gave up after $(elapsed) s"
  kill -0 "$GAME" 2>/dev/null || fail "the game ended before the level was won"
  sleep 0.1
  look
  [ -s "$SNAP" ] || continue
  frame=$(field frame)
  fov=$(awk '$1 == "view" { print $6; exit }' "$SNAP")
  # A zoom changes the feel of the mouse about in proportion to the field of view.
  if [ -n "$fov" ] && [ "$gainFov" != 0 ] && [ "$fov" != "$gainFov" ]; then
    gain=$(awk -v g="$gain" -v a="$gainFov" -v b="$fov" 'BEGIN { printf "%.5f\n", g * b / a }')
    gainFov=$fov
  fi
  if grep -q '^target .* seen$' "$SNAP"; then hiddenFor=0; else hiddenFor=$((hiddenFor + 1)); fi
  set -- $(decide "$gain" "$WALKING" "$hiddenFor")
  [ $# -gt 0 ] || continue
  case "$1" in
    won)
      [ "$WALKING" = 1 ] && xdotool keyup w
      echo "person_plays: won after $clicks clicks, $shots shots and $restarts restarts in $(elapsed) s"
      exit 0 ;;
    click)
      [ "$4" = RestartBtn ] && restarts=$((restarts + 1))
      say "click $4 at $2,$3"
      xdotool mousemove "$2" "$3" sleep 0.05 click 1
      clicks=$((clicks + 1))
      settle "$frame" 3
      sleep 0.5 ;; # the screen answers before the next look
    wait) sleep 0.2 ;;
    walk)
      say "walk"
      xdotool keydown w
      WALKING=1 ;;
    stop)
      say "stop"
      xdotool keyup w
      WALKING=0 ;;
    look)
      say "look round by $2 px"
      xdotool mousemove_relative -- "$2" 0
      settle "$frame" 6 ;;
    scope)
      say "scope"
      xdotool click 3
      settle "$frame" 6 ;;
    zoomin | zoomout)
      say "$1"
      [ "$1" = zoomin ] && xdotool click 4 || xdotool click 5
      settle "$frame" 4 ;;
    fire)
      say "fire"
      xdotool click 1
      shots=$((shots + 1))
      settle "$frame" 8 ;;
    turn)
      before=$(awk '$1 == "view" { print $2; exit }' "$SNAP")
      say "turn $2 $3 (gain $gain)"
      xdotool mousemove_relative -- "$2" "$3"
      # The game smooths the mouse over a few frames: look once the whole motion is in.
      settle "$frame" 6
      after=$(awk '$1 == "view" { print $2; exit }' "$SNAP")
      nowFov=$(awk '$1 == "view" { print $6; exit }' "$SNAP")
      if [ -n "$before" ] && [ -n "$after" ] && [ "$nowFov" = "$fov" ]; then
        gain=$(awk -v a="$before" -v b="$after" -v m="$2" -v g="$gain" 'BEGIN {
          d = b - a; if (d > 180) d -= 360; if (d < -180) d += 360
          if (m * m >= 100 && d * m > 0) { n = d / m; if (n > g / 4 && n < g * 4) g = 0.3 * g + 0.7 * n }
          printf "%.5f\n", g }')
        gainFov=$fov
      fi ;;
  esac
done
