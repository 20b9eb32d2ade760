#!/usr/bin/env bash
# Runs scripts/check-layers on a scratch tree: the clean tree must pass, and each planted
# include in the table below must fail with a line naming the file, the include and the rule.
# Usage: bash check_layers_test.sh [path/to/check-layers]
set -euo pipefail
check=${1:-"$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/check-layers"}
[[ -f $check ]] || { echo "no script at $check" >&2; exit 2; }

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

put() { # path lines...
  mkdir -p "$tree/$(dirname "$1")"
  printf '%s\n' "${@:2}" >"$tree/$1"
}

# One clean file or two per layer, using what each layer may reach, including the edges that
# are easy to get wrong: a bare "x.h" beside the file, res/resource.h alone out of res/,
# POSIX in the serial rooms, scan/linux/ and the simulator, Qt in platform/qt/ and app/, CLI11 and
# nlohmann/json at the root of scan/.
put app/app.h '#include "platform/classlib/wnd.h"'
put app/main.cpp '#include "app/app.h"' '#include "ui/search_dlg.h"' '#include "protocol/link.h"' \
  '#include "res/resource.h"' '#include "platform/qt/backend.h"' '#include <QApplication>'
put ui/search_dlg.h '#include <string_view>' '#include "platform/text/cstring.h"' '#include "platform/classlib/wnd.h"' \
  '#include "platform/window/winuser.h"'
put ui/search_dlg.cpp '#include "search_dlg.h"' '#include <cstring>' '#include "protocol/link.h"' \
  '#include "res/resource.h"' '#include "platform/beep/beep.h"' '#include "platform/wintypes.h"'
put protocol/link.h '#include <cstdint>' '#include "platform/serial/winserial.h"' '#include "platform/text/cstring.h"' \
  '#include "res/resource.h"'
put protocol/link.cpp '#include "link.h"' '#include "platform/serial/winserial.h"' '#include "platform/beep/beep.h"'
put res/resource.h '#define IDS_TITLE 1'
put res/dialogs.h '#include "res/resource.h"'
put res/dialogs.cpp '#include <array>' '#include "res/dialogs.h"' '#include "platform/window/winuser.h"' \
  '#include "platform/text/cstring.h"' '#include "platform/wintypes.h"'
put platform/wintypes.h '#include <cstdint>'
put platform/text/cstring.h '#include <string>' '#include "platform/wintypes.h"'
put platform/beep/beep.h '#include "platform/wintypes.h"'
put platform/ports/com_name.h '#include <string_view>' '#include "platform/text/cstring.h"'
put platform/ports/linux/port_map.h '#include <sys/stat.h>' '#include "platform/ports/com_name.h"'
put platform/serial/winserial.h '#include "platform/wintypes.h"'
put platform/serial/port.h '#include <termios.h>' '#include <unistd.h>' '#include "platform/text/cstring.h"' \
  '#include "platform/serial/winserial.h"' '#include "platform/ports/linux/port_map.h"'
put platform/serial/fake/fake_port.h '#include <memory>' '#include "platform/serial/winserial.h"'
put platform/port_advice/advice.h '#include <sys/stat.h>' '#include "platform/serial/port.h"' \
  '#include "platform/ports/linux/port_map.h"'
put platform/posix_serial/backend.cpp '#include <fcntl.h>' '#include "platform/port_advice/advice.h"' \
  '#include "platform/serial/port.h"' '#include "platform/ports/com_name.h"'
put platform/window/winuser.h '#include "platform/text/cstring.h"' '#include "platform/beep/beep.h"' '#include "platform/wintypes.h"'
put platform/window/window_state.h '#include "platform/window/winuser.h"'
put platform/window/headless/headless.cpp '#include "platform/window/window_state.h"'
put platform/classlib/wnd.h '#include <string>' '#include "platform/window/winuser.h"' '#include "platform/text/cstring.h"' \
  '#include "platform/wintypes.h"'
put platform/qt/backend.h '#include <QWidget>' '#include "platform/window/window_state.h"' '#include "platform/classlib/wnd.h"'
put platform/win32/hooks.cpp '#include <windows.h>' '#include <string>' '#include "platform/serial/winserial.h"' \
  '#include "platform/text/cstring.h"'
put tools/instrument-sim/sim.h '#include <string>'
put tools/instrument-sim/sim.cpp '#include <pty.h>' '#include "tools/instrument-sim/sim.h"' '#include "platform/text/cstring.h"'
# Not checked: tests and benchmarks reach everything.
put tests/layer_test.cpp '#include <QWidget>' '#include "ui/search_dlg.h"' '#include "protocol/link.h"'
put bench/sweep.cpp '#include <unistd.h>' '#include "ui/search_dlg.h"'

failed=0
fail() { echo "FAIL $1: $2"; printf '  | %s\n' "${out[@]}"; failed=1; }
run() { # runs the check on the scratch tree; sets rc and out
  local output
  rc=0
  output=$(bash "$check" "$tree" 2>&1) || rc=$?
  mapfile -t out <<<"$output"
}
expect_clean() { # case name
  run
  [[ $rc == 0 ]] || { fail "$1" "expected exit 0, got $rc"; return; }
  [[ ${out[*]} =~ ^layers:\ [0-9]+\ files\ checked,\ no\ forbidden\ include$ ]] ||
    fail "$1" "expected the one summary line"
}

expect_clean "clean tree without scan/"
put scan/options.h '#include <CLI/CLI.hpp>' '#include <nlohmann/json.hpp>' '#include <string>' \
  '#include "protocol/link.h"' '#include "res/resource.h"' '#include "platform/ports/com_name.h"' \
  '#include "platform/text/cstring.h"'
put scan/linux/main.cpp '#include <unistd.h>' '#include "scan/options.h"' '#include "protocol/link.h"' \
  '#include "res/resource.h"' '#include "platform/serial/port.h"' '#include "platform/port_advice/advice.h"' \
  '#include "platform/beep/beep.h"'
expect_clean "clean tree with scan/"

# case | planted file | its third line | include as reported | rule reported ("-": must pass)
CASES='
protocol to ui                  | protocol/planted.cpp                 | #include "ui/search_dlg.h"         | "ui/search_dlg.h"         | protocol/ may not reach ui/
protocol to ui, relative path   | protocol/planted.cpp                 | #include "../ui/search_dlg.h"      | "../ui/search_dlg.h"      | protocol/ may not reach ui/
protocol to window, in a header | protocol/planted.h                   | #include "platform/window/winuser.h" | "platform/window/winuser.h" | protocol/ may not reach platform/window/
protocol to <sys/ioctl.h>       | protocol/planted.cpp                 | #include <sys/ioctl.h>             | <sys/ioctl.h>             | protocol/ may use only standard C++ headers in <>
ui to <QWidget>                 | ui/planted.h                         | #include <QWidget>                 | <QWidget>                 | ui/ may use only standard C++ headers in <>
ui to <unistd.h>, spaced #      | ui/planted.cpp                       |   #  include <unistd.h>            | <unistd.h>                | ui/ may use only standard C++ headers in <>
ui to platform/qt               | ui/planted.cpp                       | #include "platform/qt/backend.h"   | "platform/qt/backend.h"   | ui/ may not reach platform/qt/
ui to res/ beyond resource.h    | ui/planted.cpp                       | #include "res/dialogs.h"           | "res/dialogs.h"           | ui/ may not reach res/dialogs.h
ui to app                       | ui/planted.cpp                       | #include "app/app.h"               | "app/app.h"               | ui/ may not reach app/
serial to ui                    | platform/serial/planted.cpp          | #include "ui/search_dlg.h"         | "ui/search_dlg.h"         | platform/serial/ may not reach ui/
serial to window                | platform/serial/planted.cpp          | #include "platform/window/winuser.h" | "platform/window/winuser.h" | platform/serial/ may not reach platform/window/
window to serial                | platform/window/planted.cpp          | #include "platform/serial/port.h"  | "platform/serial/port.h"  | platform/window/ may not reach platform/serial/
window to qt, from a subfolder  | platform/window/headless/planted.cpp | #include "platform/qt/backend.h"   | "platform/qt/backend.h"   | platform/window/ may not reach platform/qt/
text to res                     | platform/text/planted.cpp            | #include "res/resource.h"          | "res/resource.h"          | platform/ may not reach res/
res to protocol                 | res/planted.cpp                      | #include "protocol/link.h"         | "protocol/link.h"         | res/ may not reach protocol/
simulator to protocol           | tools/instrument-sim/planted.cpp     | #include "protocol/link.h"         | "protocol/link.h"         | tools/instrument-sim/ may not reach protocol/
scan to ui                      | scan/planted.cpp                     | #include "ui/search_dlg.h"         | "ui/search_dlg.h"         | scan/ may not reach ui/
scan to <unistd.h>              | scan/planted.cpp                     | #include <unistd.h>                | <unistd.h>                | scan/ may use only standard C++, CLI11 and nlohmann/json headers in <>
scan to <sys/ioctl.h>           | scan/planted.h                       | #include <sys/ioctl.h>             | <sys/ioctl.h>             | scan/ may use only standard C++, CLI11 and nlohmann/json headers in <>
scan to <QWidget>               | scan/planted.cpp                     | #include <QWidget>                 | <QWidget>                 | scan/ may use only standard C++, CLI11 and nlohmann/json headers in <>
scan to the Linux device        | scan/planted.cpp                     | #include "platform/serial/port.h"  | "platform/serial/port.h"  | scan/ may not reach platform/serial/
scan to its Linux code          | scan/planted.cpp                     | #include "scan/linux/x.h"          | "scan/linux/x.h"          | scan/ may not reach scan/linux/
scan linux to <QWidget>         | scan/linux/planted.cpp               | #include <QWidget>                 | <QWidget>                 | scan/linux/ may not reach Qt, curses or X11 headers
scan linux to <ncurses.h>       | scan/linux/planted.cpp               | #include <ncurses.h>               | <ncurses.h>               | scan/linux/ may not reach Qt, curses or X11 headers
scan linux to <X11/Xlib.h>      | scan/linux/planted.h                 | #include <X11/Xlib.h>              | <X11/Xlib.h>              | scan/linux/ may not reach Qt, curses or X11 headers
scan linux to ui                | scan/linux/planted.cpp               | #include "ui/search_dlg.h"         | "ui/search_dlg.h"         | scan/linux/ may not reach ui/
scan linux to its Windows code  | scan/linux/planted.cpp               | #include "scan/win32/x.h"          | "scan/win32/x.h"          | scan/linux/ may not reach scan/win32/
app reaches every layer         | app/planted.cpp                      | #include "platform/qt/backend.h"   | -                         | -
app to <curses.h>               | app/planted.cpp                      | #include <curses.h>                | <curses.h>                | only platform/terminal/ may reach curses headers
qt to <ncursesw/curses.h>       | platform/qt/planted.cpp              | #include <ncursesw/curses.h>       | <ncursesw/curses.h>       | only platform/terminal/ may reach curses headers
serial to <term.h>              | platform/serial/planted.cpp          | #include <term.h>                  | <term.h>                  | platform/serial/ may not reach Qt, curses or X11 headers
device to the advice            | platform/serial/planted.cpp          | #include "platform/port_advice/advice.h" | "platform/port_advice/advice.h" | platform/serial/ may not reach platform/port_advice/
device to the backend           | platform/serial/planted.h            | #include "platform/posix_serial/x.h" | "platform/posix_serial/x.h" | platform/serial/ may not reach platform/posix_serial/
device to the fake device       | platform/serial/planted.cpp          | #include "platform/serial/fake/fake_port.h" | "platform/serial/fake/fake_port.h" | platform/serial/ may not reach platform/serial/fake/
ports to the device             | platform/ports/linux/planted.cpp     | #include "platform/serial/port.h"  | "platform/serial/port.h"  | platform/ports/linux/ may not reach platform/serial/
portable ports to <unistd.h>    | platform/ports/planted.cpp           | #include <unistd.h>                | <unistd.h>                | platform/ports/ may use only standard C++ headers in <>
portable ports to Linux ports   | platform/ports/planted.h             | #include "platform/ports/linux/port_map.h" | "platform/ports/linux/port_map.h" | platform/ports/ may not reach platform/ports/linux/
advice to the backend           | platform/port_advice/planted.cpp     | #include "platform/posix_serial/x.h" | "platform/posix_serial/x.h" | platform/port_advice/ may not reach platform/posix_serial/
backend reaches every room      | platform/posix_serial/planted.cpp    | #include "platform/ports/linux/port_map.h" | -                   | -
fake device to the advice       | platform/serial/fake/planted.cpp     | #include "platform/port_advice/advice.h" | "platform/port_advice/advice.h" | platform/serial/fake/ may not reach platform/port_advice/
scan to Linux ports             | scan/planted.cpp                     | #include "platform/ports/linux/port_map.h" | "platform/ports/linux/port_map.h" | scan/ may not reach platform/ports/linux/
scan to the advice              | scan/planted.cpp                     | #include "platform/port_advice/advice.h" | "platform/port_advice/advice.h" | scan/ may not reach platform/port_advice/
scan to <termios.h>             | scan/planted.cpp                     | #include <termios.h>               | <termios.h>               | scan/ may use only standard C++, CLI11 and nlohmann/json headers in <>
scan win32 to Linux ports       | scan/win32/planted.cpp               | #include "platform/ports/linux/port_map.h" | "platform/ports/linux/port_map.h" | scan/win32/ may not reach platform/ports/linux/
scan win32 to portable ports    | scan/win32/planted.cpp               | #include "platform/ports/com_name.h" | -                       | -
terminal to qt                  | platform/terminal/planted.cpp        | #include "platform/qt/backend.h"   | "platform/qt/backend.h"   | platform/terminal/ may not reach platform/qt/
terminal reaches curses         | platform/terminal/planted.cpp        | #include <curses.h>                | -                         | -
window to terminal              | platform/window/planted.cpp          | #include "platform/terminal/x.h"   | "platform/terminal/x.h"   | platform/window/ may not reach platform/terminal/
window to the class library     | platform/window/planted.cpp          | #include "platform/classlib/wnd.h" | "platform/classlib/wnd.h" | platform/window/ may not reach platform/classlib/
class library to window state   | platform/classlib/planted.cpp        | #include "platform/window/window_state.h" | "platform/window/window_state.h" | platform/classlib/ may not reach platform/window/window_state.h
class library to <unistd.h>     | platform/classlib/planted.h          | #include <unistd.h>                | <unistd.h>                | platform/classlib/ may use only standard C++ headers in <>
ui to window state              | ui/planted.cpp                       | #include "platform/window/window_state.h" | "platform/window/window_state.h" | ui/ may not reach platform/window/window_state.h
win32 to <unistd.h>             | platform/win32/planted.cpp           | #include <unistd.h>                | <unistd.h>                | platform/win32/ may use only standard C++ and Windows headers in <>
win32 to the POSIX serial code  | platform/win32/planted.cpp           | #include "platform/serial/port.h"  | "platform/serial/port.h"  | platform/win32/ may not reach platform/serial/
serial to win32                 | platform/serial/planted.cpp          | #include "platform/win32/x.h"      | "platform/win32/x.h"      | platform/serial/ may not reach platform/win32/
text to win32                   | platform/text/planted.cpp            | #include "platform/win32/x.h"      | "platform/win32/x.h"      | platform/ may not reach platform/win32/
scan to its Windows code        | scan/planted.cpp                     | #include "scan/win32/x.h"          | "scan/win32/x.h"          | scan/ may not reach scan/win32/
scan win32 to <unistd.h>        | scan/win32/planted.cpp               | #include <unistd.h>                | <unistd.h>                | scan/win32/ may use only standard C++ and Windows headers in <>
scan win32 to POSIX serial      | scan/win32/planted.cpp               | #include "platform/serial/port.h"  | "platform/serial/port.h"  | scan/win32/ may not reach platform/serial/port.h
scan win32 to the scan          | scan/win32/planted.cpp               | #include "scan/port_io.h"          | -                         | -
scan win32 to its Linux code    | scan/win32/planted.cpp               | #include "scan/linux/x.h"          | "scan/linux/x.h"          | scan/win32/ may not reach scan/linux/
'

trim() { REPLY=${1#"${1%%[![:space:]]*}"}; REPLY=${REPLY%"${REPLY##*[![:space:]]}"}; }
while IFS='|' read -r name file line shown rule; do
  trim "$name"; name=$REPLY
  [[ -n $name ]] || continue
  trim "$file"; file=$REPLY
  trim "$shown"; shown=$REPLY
  trim "$rule"; rule=$REPLY
  line=${line# }; line=${line%"${line##*[![:space:]]}"} # keep the leading spaces of a spaced #
  put "$file" '// planted' '#include <cstdint>' "$line"
  if [[ $rule == - ]]; then
    expect_clean "$name"
  else
    run
    if [[ $rc != 1 ]]; then
      fail "$name" "expected exit 1, got $rc"
    elif ! printf '%s\n' "${out[@]}" | grep -qFx "$file:3: includes $shown: $rule"; then
      fail "$name" "expected the line '$file:3: includes $shown: $rule'"
    fi
  fi
  rm "$tree/$file"
done <<<"$CASES"

((failed == 0)) && echo "check-layers: clean tree passes, every planted include is caught"
exit "$failed"
