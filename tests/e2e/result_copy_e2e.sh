#!/usr/bin/env bash
# Taking the result out of the window, in a real X server with openbox, by
# real mouse and key events (xdotool) and the real clipboard (xclip):
#   two lines pasted into the input box, Enter converts;
#   a right-click in the output box, then its first item 結果をすべてコピー:
#     the clipboard holds the whole result, line breaks as LF;
#   the same with a part of the result selected: still the whole result;
#   Ctrl+C, nothing selected in the input box: the clipboard is emptied, as
#     the edit menu's copy of the input box's selection does.
#
# Usage: result_copy_e2e.sh PROGRAM
set -euo pipefail

program=${1:?usage: $0 PROGRAM}
[ -x "$program" ] || { echo "FAIL: no program at $program" >&2; exit 1; }
source "$(dirname "$0")/desktop.sh"
desktop_start "$0" "$@"

start_program

# Places in the window, in pixels from its top-left corner (the client area
# is the window less the menu bar above it).
read -r window_height < <(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p')
menu=$((window_height - 3525 / 15))
output_box_x=$((240 / 15 + 300))
output_box_y=$((menu + 1920 / 15 + 20))

# The id of the program's popup menu once it is mapped.
popup_id() {
  local id info
  for id in $(visible_windows); do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    [[ $info == *"Override Redirect State: yes"* ]] && echo "$id" && return 0
  done
  return 1
}

# Right-clicks the output box and clicks the first item of the menu that
# pops up, a little inside its top-left corner.
copy_result_by_menu() {
  activate "$main"
  put_on_clipboard "$copy_marker"
  xdotool mousemove --window "$main" "$output_box_x" "$output_box_y" click 3
  poll popup_id >/dev/null || fail "no menu popped up on the right-click in the output box"
  local popup X Y
  popup=$(popup_id)
  eval "$(xdotool getwindowgeometry --shell "$popup" | grep -E '^(X|Y)=')"
  xdotool mousemove "$((X + 30))" "$((Y + 12))" click 1
  poll window_gone "$popup" || fail "the menu did not close on its first item"
}

clipboard_hex_is() { [ "$(clipboard_text | hex)" = "$1" ]; }

put_on_clipboard $'よろしく\nミルキー'
keys ctrl+v Return
whole=$(printf '夜露死苦\n魅婁鬼威' | hex)

copy_result_by_menu
poll clipboard_hex_is "$whole" || fail "結果をすべてコピー put [$(clipboard_text)] on the clipboard, expected the whole result"

# A part of the result selected, by a double-click on its first line.
xdotool mousemove --window "$main" 30 "$((menu + 1920 / 15 + 10))" click --repeat 2 1
copy_result_by_menu
poll clipboard_hex_is "$whole" || fail "結果をすべてコピー with a part selected put [$(clipboard_text)] on the clipboard"

# The edit menu's copy is unchanged: Ctrl+C, wherever the focus is, copies
# the input box's selection, here none.
activate "$main"
put_on_clipboard "$copy_marker"
keys ctrl+c
poll clipboard_is '' || fail "Ctrl+C with nothing selected in the input box left [$(clipboard_text)] on the clipboard"

end_program
desktop_pass "the right-click menu's 結果をすべてコピー copied the whole result; Ctrl+C still copies the input box"
