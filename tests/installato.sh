#!/usr/bin/env bash
# The installed program: `cmake --install` of the build into a temporary
# prefix puts the program, its language files, its icon and its desktop entry
# in place; the program started from there (no window system, a simulated
# ECU on the settings' port) works in the user's data folder, which gets the
# shipped language files, and runs its event loop past the main window's
# load: it logs the ECU's frames there, and ends cleanly on SIGTERM. Nothing
# is written beside the installed program.
#   tests/installato.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
prog=""
sim=""
fine() {
  [ -n "$prog" ] && kill "$prog" 2>/dev/null || true
  [ -n "$sim" ] && kill "$sim" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap fine EXIT
errore() { echo "FAIL: $*" >&2; exit 1; }
# Polls a condition, at most `secondi` seconds.
attendo() {
  local secondi=$1; shift
  local fino=$((SECONDS + secondi))
  until "$@"; do
    [ "$SECONDS" -lt "$fino" ] || return 1
    sleep 0.1
  done
}

prefisso=$tmp/prefisso
cmake --install "$build" --prefix "$prefisso" >/dev/null
for f in bin/vorntellan share/vorntellan/ENGLISH.LNG share/vorntellan/ITALIANO.LNG \
         share/applications/vorntellan.desktop share/icons/hicolor/256x256/apps/vorntellan.png; do
  [ -f "$prefisso/$f" ] || errore "$f is not installed"
done
grep -q '^Exec=vorntellan$' "$prefisso/share/applications/vorntellan.desktop" || errore "the desktop entry does not start the program"
# The menu names the program as its window's caption does (before " - ").
# (awk reads the whole file: a reader that stopped early would end the writer
# of a pipe by SIGPIPE, and pipefail would end this script without a word.)
nome=$(awk -F= '{ sub(/\r$/, "") } /^\[/ { sezione = $0 } sezione == "[VORNTELLAN]" && $1 == "CAPTION" && nome == "" { sub(/ - .*/, "", $2); nome = $2 } END { print nome }' \
       "$prefisso/share/vorntellan/ENGLISH.LNG")
[ -n "$nome" ] || errore "the English caption names no program"
grep -qx "Name=$nome" "$prefisso/share/applications/vorntellan.desktop" || errore "the desktop entry's name is not $nome"

export HOME=$tmp/casa XDG_DATA_HOME=$tmp/dati XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache
export XDG_RUNTIME_DIR=$tmp/runtime QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
utente=$XDG_DATA_HOME/vorntellan/vorntellan

simecu=$build/tools/simecu/vorntellan-simecu
"$simecu" --link "$tmp/ecu.tty" >/dev/null &
sim=$!
attendo 30 test -e "$tmp/ecu.tty" || errore "the simulated ECU did not start"
mkdir -p "$utente"
"$simecu" --write-ini "$utente/VORNTELLAN.INI" COM1 "$tmp/ecu.tty"

"$prefisso/bin/vorntellan" &
prog=$!
righe() { [ -f "$utente/MESSAGGI.TXT" ] && [ "$(wc -l <"$utente/MESSAGGI.TXT")" -ge 2 ]; }
attendo 120 righe || errore "the installed program logged no frame in $utente"
kill -0 "$prog" 2>/dev/null || errore "the installed program ended by itself"
# SIGTERM ends it as its own exit does: main() returns, the lock goes.
kill "$prog"
stato=0
wait "$prog" 2>/dev/null || stato=$?
prog=""
[ "$stato" -eq 0 ] || errore "the installed program did not end cleanly on SIGTERM (status $stato)"
[ ! -e "$utente/vorntellan.lock" ] || errore "the installed program left its lock behind"

for l in ENGLISH.LNG ITALIANO.LNG; do
  cmp -s "$prefisso/share/vorntellan/$l" "$utente/$l" || errore "$l was not copied into the user's folder"
done
for d in MAPPATURE/LPG MAPPATURE/CNG SOFTWARE DATI; do
  [ -d "$utente/$d" ] || errore "the user's folder lacks $d"
done
extra=$(ls -A "$prefisso/bin")
[ "$extra" = "vorntellan" ] || errore "files were written beside the installed program: $extra"
echo "the installed program runs"
