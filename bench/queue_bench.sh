#!/bin/bash
# Queue throughput of velkaro-cli against lftp's mirror, side by side on the
# same tree and the same local vsftpd: 10 000 files of 1 KiB in 100 folders,
# downloaded and then uploaded. velkaro-cli runs them as a queue file through
# run-queue (the program's own queue run, one file item per file); lftp runs
# "mirror" and "mirror -R" over the same folders. Both use passive mode and
# one connection. Everything runs twice: on the machine as it is, then with
# one core kept busy by a CPU-bound process pinned to it (started and stopped
# here). Prints `name value unit` lines: the median of the runs of each
# contender, the ratio velkaro-cli / lftp (above 1: velkaro-cli is faster),
# and velkaro-cli's hand-offs between its worker and UI threads per file.
#
# Usage: bench/queue_bench.sh [runs] [path/to/velkaro-cli]
# (QUEUE_BENCH_FOLDERS and QUEUE_BENCH_FILES shrink the tree for a quick try.)
# Needs vsftpd, lftp (apt-get install vsftpd lftp) and python3.
set -euo pipefail

runs=${1:-3}
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${2:-}
if [ -z "$cli" ]; then
  for candidate in "$root"/build*/src/cli/velkaro-cli; do
    if [ -x "$candidate" ]; then cli=$candidate; break; fi
  done
fi
[ -n "$cli" ] && [ -x "$cli" ] || { echo "velkaro-cli not found; pass its path" >&2; exit 1; }
command -v lftp >/dev/null || { echo "lftp is needed: apt-get install lftp" >&2; exit 1; }
[ -x /usr/sbin/vsftpd ] || { echo "vsftpd is needed: apt-get install vsftpd" >&2; exit 1; }

folders=${QUEUE_BENCH_FOLDERS:-100}
files_per_folder=${QUEUE_BENCH_FILES:-100}
file_size=1024
total=$((folders * files_per_folder))

work=$(mktemp -d /tmp/velkaro-queue-bench-XXXXXX)
work=$(cd "$work" && pwd -P)
vsftpd_pid=
cleanup() {
  if [ -n "$vsftpd_pid" ]; then kill "$vsftpd_pid" 2>/dev/null || true; wait "$vsftpd_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

served="$work/served"
mkdir -p "$served/tree" "$work/empty"

# The tree, the local copy to upload and the two queue files.
python3 - "$work" "$served" "$folders" "$files_per_folder" "$file_size" <<'PY'
import os, sys
work, served, folders, per, size = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
def folder(i): return "d%03d" % i
def name(j): return "f%03d.bin" % j
size_text = "{:,}".format(size)
for i in range(folders):
    for base in (os.path.join(served, "tree", folder(i)), os.path.join(work, "source", folder(i))):
        os.makedirs(base, exist_ok=True)
    for j in range(per):
        data = os.urandom(size)
        for base in (os.path.join(served, "tree", folder(i)), os.path.join(work, "source", folder(i))):
            with open(os.path.join(base, name(j)), "wb") as f:
                f.write(data)
def item(path, save, download):
    return ("<ITEM>\n<PATH>%s</PATH>\n<SIZE>%s</SIZE>\n<SAVE>%s</SAVE>\n<DOWNLOAD>%d</DOWNLOAD>\n"
            "<FOLDER>0</FOLDER>\n</ITEM>\n" % (path, size_text, save, download))
with open(os.path.join(work, "download.que"), "w") as q:
    q.write("<QUEUE>\n")
    for i in range(folders):
        for j in range(per):
            q.write(item("%s/tree/%s/%s" % (served, folder(i), name(j)),
                         "%s/down/%s" % (work, folder(i)), 1))
    q.write("</QUEUE>\n")
with open(os.path.join(work, "upload.que"), "w") as q:
    q.write("<QUEUE>\n")
    for i in range(folders):
        for j in range(per):
            q.write(item("%s/source/%s/%s" % (work, folder(i), name(j)),
                         "%s/up/%s" % (served, folder(i)), 0))
    q.write("</QUEUE>\n")
PY

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$work/vsftpd.conf" <<EOF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
run_as_launching_user=YES
anonymous_enable=YES
no_anon_password=NO
local_enable=NO
anon_root=$served
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_world_readable_only=NO
anon_umask=022
pasv_enable=YES
pasv_address=127.0.0.1
port_enable=YES
connect_from_port_20=NO
secure_chroot_dir=$work/empty
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
dirmessage_enable=NO
use_localtime=NO
xferlog_enable=NO
max_clients=0
max_per_ip=0
EOF
/usr/sbin/vsftpd "$work/vsftpd.conf" >"$work/vsftpd.out" 2>&1 &
vsftpd_pid=$!
for _ in $(seq 1 100); do
  if python3 -c "import socket,sys; s=socket.create_connection(('127.0.0.1', $port), 1); sys.exit(0 if s.recv(4)==b'220 ' else 1)" 2>/dev/null; then break; fi
  sleep 0.1
done

url="ftp://anonymous:bench%40example.com@127.0.0.1:$port/"
lftp_open="set ftp:passive-mode on; set net:max-retries 1; set cmd:fail-exit yes; set xfer:clobber on; set ftp:sync-mode off; open -u anonymous,bench@example.com -p $port 127.0.0.1"

now() { date +%s.%N; }
# Files per second of `total` files in `seconds`.
rate() { python3 -c "print('%.1f' % ($total / $1))"; }
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

fresh_down() { rm -rf "$work/down"; mkdir -p "$work/down"; for i in $(seq -f 'd%03g' 0 $((folders - 1))); do mkdir -p "$work/down/$i"; done; }
fresh_up() { rm -rf "$served/up"; mkdir -p "$served/up"; for i in $(seq -f 'd%03g' 0 $((folders - 1))); do mkdir -p "$served/up/$i"; done; }
check_same() {
  if ! diff -rq "$1" "$2" >/dev/null; then echo "transfer result differs: $1 $2" >&2; exit 1; fi
  local n; n=$(find "$2" -type f | wc -l)
  if [ "$n" -ne "$total" ]; then echo "$2 holds $n files, not $total" >&2; exit 1; fi
}

# Hand-offs between the engine's worker and its UI thread per file, from the
# counters velkaro-cli prints with VELKARO_HANDOFF_STATS=1: "calls" waited for
# the UI thread, "posts" did not.
export VELKARO_HANDOFF_STATS=1
handoffs() { # kind(calls|posts) file
  local n; n=$(sed -n "s/^hand-offs: \([0-9]*\) calls, \([0-9]*\) posts$/\1 \2/p" "$2" | tail -n 1)
  [ -n "$n" ] || { echo "no hand-off counts in $2" >&2; exit 1; }
  set -- "$1" $n
  if [ "$1" = calls ]; then python3 -c "print('%.2f' % ($2 / $total))"; else python3 -c "print('%.2f' % ($3 / $total))"; fi
}

busy_pid=
stop_busy() { if [ -n "$busy_pid" ]; then kill "$busy_pid" 2>/dev/null || true; wait "$busy_pid" 2>/dev/null || true; busy_pid=; fi; }
trap 'stop_busy; cleanup' EXIT

# One round of runs, contenders alternating; prints the figures with the
# given suffix ("" idle, "_one_core_busy").
measure() {
  local suffix=$1
  local -a v_down=() v_up=() l_down=() l_up=()
  local down_calls= down_posts= up_calls= up_posts=
  for run in $(seq 1 "$runs"); do
    # velkaro-cli download
    fresh_down
    cp "$work/download.que" "$work/run.que"
    t0=$(now)
    "$cli" "$url" run-queue --exists overwrite "$work/run.que" >"$work/cli.out" 2>"$work/cli.err" ||
      { echo "velkaro-cli download failed:" >&2; cat "$work/cli.out" "$work/cli.err" >&2; exit 1; }
    t1=$(now)
    check_same "$served/tree" "$work/down"
    v_down+=("$(rate "$(python3 -c "print($t1 - $t0)")")")
    down_calls=$(handoffs calls "$work/cli.err"); down_posts=$(handoffs posts "$work/cli.err")

    # lftp download
    fresh_down
    t0=$(now)
    lftp -c "$lftp_open; mirror --no-perms $served/tree $work/down" >"$work/lftp.out" 2>&1 ||
      { echo "lftp download failed:" >&2; cat "$work/lftp.out" >&2; exit 1; }
    t1=$(now)
    check_same "$served/tree" "$work/down"
    l_down+=("$(rate "$(python3 -c "print($t1 - $t0)")")")

    # velkaro-cli upload
    fresh_up
    cp "$work/upload.que" "$work/run.que"
    t0=$(now)
    "$cli" "$url" run-queue --exists overwrite "$work/run.que" >"$work/cli.out" 2>"$work/cli.err" ||
      { echo "velkaro-cli upload failed:" >&2; cat "$work/cli.out" "$work/cli.err" >&2; exit 1; }
    t1=$(now)
    check_same "$work/source" "$served/up"
    v_up+=("$(rate "$(python3 -c "print($t1 - $t0)")")")
    up_calls=$(handoffs calls "$work/cli.err"); up_posts=$(handoffs posts "$work/cli.err")

    # lftp upload
    fresh_up
    t0=$(now)
    lftp -c "$lftp_open; mirror -R --no-perms $work/source $served/up" >"$work/lftp.out" 2>&1 ||
      { echo "lftp upload failed:" >&2; cat "$work/lftp.out" >&2; exit 1; }
    t1=$(now)
    check_same "$work/source" "$served/up"
    l_up+=("$(rate "$(python3 -c "print($t1 - $t0)")")")

    echo "run $run$suffix: velkaro-cli ${v_down[-1]}/${v_up[-1]}, lftp ${l_down[-1]}/${l_up[-1]} files/s (download/upload)" >&2
  done

  local vd ld vu lu
  vd=$(median "${v_down[@]}")
  ld=$(median "${l_down[@]}")
  vu=$(median "${v_up[@]}")
  lu=$(median "${l_up[@]}")
  echo "velkaro_cli_download$suffix $vd files/s"
  echo "lftp_mirror_download$suffix $ld files/s"
  echo "download_ratio_velkaro_to_lftp$suffix $(python3 -c "print('%.2f' % ($vd / $ld))") x"
  echo "velkaro_cli_upload$suffix $vu files/s"
  echo "lftp_mirror_upload$suffix $lu files/s"
  echo "upload_ratio_velkaro_to_lftp$suffix $(python3 -c "print('%.2f' % ($vu / $lu))") x"
  echo "download_waiting_handoffs_per_file$suffix $down_calls calls"
  echo "download_posted_handoffs_per_file$suffix $down_posts posts"
  echo "upload_waiting_handoffs_per_file$suffix $up_calls calls"
  echo "upload_posted_handoffs_per_file$suffix $up_posts posts"
}

echo "queue_files $total files"
echo "queue_file_size $file_size bytes"
echo "queue_runs $runs runs"
measure ""
# One core kept busy by a CPU-bound process pinned to it.
taskset -c 0 sh -c 'while :; do :; done' &
busy_pid=$!
measure "_one_core_busy"
stop_busy
