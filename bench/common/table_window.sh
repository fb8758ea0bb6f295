# shellcheck shell=bash
# Sourced by the scripts that drive the table window (or the peer's) under Xvfb.

# start_display starts an Xvfb of 1280x800x24 on a display number nobody uses, exports DISPLAY,
# adds the server's pid to the caller's pids array and waits (up to 5 s) for its socket.
start_display() {
  local display=$((100 + RANDOM % 400))
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  export DISPLAY=:$display
  Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
}

# client_window prints the id of the client's visible window once it shows (up to 20 s); it fails
# when none does.
client_window() {
  local window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^zjh-' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] && echo "$window"
}

# skin_formula INI SECTION KEY WIDTH HEIGHT prints the value of KEY in SECTION of the skin layout
# INI at a window of WIDTH x HEIGHT, as the skin engine evaluates it (W and H replaced, then
# arithmetic with ABS); a missing key is 0.
skin_formula() {
  local text
  text=$(awk -v s="[$2]" -v k="$3" '
    $0 == s { inside = 1; next }
    /^\[/ { inside = 0 }
    inside && index($0, k "=") == 1 { print substr($0, length(k) + 2); exit }' "$1")
  [ -n "$text" ] || text=0
  text=$(echo "$text" | sed -e "s/[Ww]/$4/g" -e "s/[Hh]/$5/g")
  awk "function ABS(x) { return x < 0 ? -x : x } BEGIN { printf \"%d\", $text }"
}
