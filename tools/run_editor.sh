#!/bin/sh
# Starts the editor on an empty equation. With DISPLAY set it simply runs on that display. Without
# one it starts Xvfb (1280 x 1024 x 24), keeps the user's folders out (XDG folders in the output
# folder), types a formula, saves a screenshot as <output>/formula.png once the editor has drawn what
# was typed (it answers a draw request on its window), saves the equation with Ctrl+S
# (untitled: Save As, answered by a zenity stand-in that chooses <output>/formula.quist) and quits
# with Ctrl+Q, expecting exit status 0.
# Usage: tools/run_editor.sh <program> <output folder>
# RUN_EDITOR_TIMEOUT: seconds for all steps together (default 60; a first start scans the fonts).
set -u

program=${1:?usage: run_editor.sh <program> <output folder>}
output=${2:?usage: run_editor.sh <program> <output folder>}

if [ -n "${DISPLAY:-}" ]; then
    exec "$program"
fi

limit=${RUN_EDITOR_TIMEOUT:-60}
start=$(date +%s)
xvfb_pid=
editor_pid=

cleanup() {
    [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null && wait "$editor_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
}

fail() {
    echo "run_editor: $1 failed" >&2
    cleanup
    exit 1
}

# Seconds left of the whole time limit; at least 1.
left() {
    n=$((limit - ($(date +%s) - start)))
    [ "$n" -lt 1 ] && n=1
    echo "$n"
}

mkdir -p "$output" || fail "making the output folder"
output=$(cd "$output" && pwd)

# Xvfb writes its display number to the pipe once it accepts connections; keys do not repeat (a
# key a loaded machine holds down a while types once).
fifo="$output/.xvfb-display"
rm -f "$fifo"
mkfifo "$fifo" || fail "starting Xvfb"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -r 3>"$fifo" >"$output/xvfb.log" 2>&1 &
xvfb_pid=$!
number=$(timeout "$(left)" head -n 1 "$fifo")
rm -f "$fifo"
[ -n "$number" ] || fail "starting Xvfb"
export DISPLAY=":$number"

export XDG_CONFIG_HOME="$output/config" XDG_DATA_HOME="$output/data" XDG_STATE_HOME="$output/state"
# A recovery copy an earlier run left would be offered at start and take the typed keys.
rm -rf "$output/state"
# The Save dialog is answered as a user would: the output folder's formula.quist.
mkdir -p "$output/bin" || fail "making the dialog stand-in"
printf '#!/bin/sh\necho "%s/formula.quist"\n' "$output" >"$output/bin/zenity" && chmod +x "$output/bin/zenity" ||
    fail "making the dialog stand-in"
rm -f "$output/formula.quist"
export PATH="$output/bin:$PATH"
"$program" &
editor_pid=$!

# Searched again until found: a search ends with an X error when a window it lists is destroyed
# before it is read (the editor makes and drops windows while it starts).
until window=$(xdotool search --all --onlyvisible --pid "$editor_pid" --name "Orlendo Quist" 2>/dev/null | head -n 1)
    [ -n "$window" ]; do
    [ "$(left)" -gt 1 ] || fail "waiting for the editor's window"
    sleep 0.1
done
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowactivate "$window" 2>/dev/null

# Sets a new value on the window's draw request property and waits until the editor answers with
# it: it has then handled every key sent before and drawn the frame that shows them.
request=0
wait_drawn() {
    request=$((request + 1))
    xprop -id "$window" -f _ORLENDOQUIST_DRAW_REQUEST 32c -set _ORLENDOQUIST_DRAW_REQUEST "$request" ||
        fail "asking for a drawn frame"
    while [ "$(xprop -id "$window" _ORLENDOQUIST_DRAWN 2>/dev/null)" != "_ORLENDOQUIST_DRAWN(CARDINAL) = $request" ]; do
        [ "$(left)" -gt 1 ] || fail "waiting for a drawn frame"
        sleep 0.05
    done
}
# The editor's loop runs and its first frame is drawn.
wait_drawn
# Keys go as a person types them: the window takes the focus, the editor has handled that (it
# answered a draw request), then xdotool types through the server's keyboard.
focus() {
    timeout "$(left)" xdotool windowfocus --sync "$window" 2>/dev/null
    wait_drawn
}
type_keys() {
    focus
    timeout "$(left)" xdotool type --delay 60 "$1" || fail "typing '$1'"
}
press() {
    focus
    timeout "$(left)" xdotool key "$1" || fail "pressing $1"
}
type_keys "a^2"
press Right
type_keys "+b^2"
press Right
type_keys "=c^2"
wait_drawn
timeout "$(left)" import -window "$window" "$output/formula.png" || fail "taking the screenshot"

press ctrl+s
# Keys reach the window again once the Save dialog is done: the file is there then.
while [ ! -s "$output/formula.quist" ] && [ "$(left)" -gt 1 ]; do sleep 0.1; done
# The window may be gone before xdotool releases the keys: the exit status tells.
focus
timeout "$(left)" xdotool key ctrl+q >/dev/null 2>&1
status=0
# Waits for the editor within the time left; a hung one is ended.
while kill -0 "$editor_pid" 2>/dev/null && [ "$(left)" -gt 1 ]; do sleep 0.2; done
kill "$editor_pid" 2>/dev/null
wait "$editor_pid" || status=$?
editor_pid=
[ "$status" -eq 0 ] || fail "ending the editor with Ctrl+Q (exit status $status)"
[ -s "$output/formula.quist" ] || fail "saving with Ctrl+S"
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=
echo "Screenshot: $output/formula.png"
echo "Equation: $output/formula.quist"
