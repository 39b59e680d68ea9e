#!/usr/bin/env bash
# The program ends promptly while its start-up requests still wait for a name server that never
# answers: the HTTP client does not wait for name lookups in flight when it shuts down.
# Runs the program in user, network and mount namespaces whose resolver points at a silent UDP port.
# Needs unshare, ip and python3 and permission for user namespaces; skips (status 77) without them.
# Usage: slow_name_server_exit.sh PROGRAM DESCRIPTOR GAME WORK_DIR
set -u
program="$1" descriptor="$2" game="$3" work="$4"
for tool in unshare ip python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
unshare -rnm true 2>/dev/null || { echo "skipped: user namespaces are not permitted here"; exit 77; }
rm -rf "$work" && mkdir -p "$work/xdg"
echo "nameserver 127.0.0.1" >"$work/resolv.conf"
cat >"$work/silent_dns.py" <<'PY'
import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 53))
while True:
    s.recvfrom(4096)
PY
export PROGRAM="$program" DESCRIPTOR="$descriptor" GAME="$game" WORK="$work"
unshare -rnm bash -c '
  ip link set lo up || exit 77
  mount --bind "$WORK/resolv.conf" /etc/resolv.conf || exit 77
  python3 "$WORK/silent_dns.py" & dns=$!
  sleep 0.2
  start=$(date +%s%N)
  XDG_DATA_HOME="$WORK/xdg" timeout 60 "$PROGRAM" --headless --frames 30 --descriptor "$DESCRIPTOR" --game "$GAME" \
    >"$WORK/output.txt" 2>&1
  status=$?
  took=$(( ($(date +%s%N) - start) / 1000000 ))
  kill $dns
  echo "exit status $status after $took ms"
  [ "$status" -eq 0 ] || { cat "$WORK/output.txt"; exit 1; }
  # A lookup is given 5 s before the resolver tries again; waiting for it would show here.
  [ "$took" -lt 4000 ] || { echo "the program waited for the name server before it ended"; exit 1; }
'
