# Outputs that fail during the run: one line on standard error naming the file and the cause,
# exit code 74 whatever the program's own code, and no file left that looks whole.
source "$E2E_TOOLS/lib.bash"

FULL="No space left on device"

# A small file system, filled up before the run, so the first block written fails. Mounting
# needs privileges; without them these checks are skipped and /dev/full alone is used.
FS="$work/fs"
mkdir -p "$FS"
have_fs=0
if mount -t tmpfs -o size=64k tmpfs "$FS" 2>/dev/null; then
  have_fs=1
  at_exit 'umount "$FS" 2>/dev/null'
  dd if=/dev/zero of="$FS/filler" bs=4k 2>/dev/null || true
else
  echo "skip  the checks on a full file system: cannot mount a tmpfs here"
fi

# Nothing but the filler may be left on the full file system.
no_files_left() {
  local left
  left=$(find "$FS" -mindepth 1 ! -name filler)
  [ -z "$left" ] || { echo "left behind: $left"; return 1; }
}

for prog in lintarshow torvashow; do
  bin=$LINTARSHOW
  [ "$prog" = torvashow ] && bin=$TORVASHOW

  check - "$prog --trace /dev/full ends with 74" expect_one_stderr_line 74 \
    "^$prog: cannot write /dev/full: $FULL$" -- "$bin" --headless --trace /dev/full
  # The program's own code is outranked: a start-up failure with a failed trace is still 74.
  check - "$prog with a failed trace and a failed start-up ends with 74" expect_one_stderr_line 74 \
    "^$prog: cannot write /dev/full: $FULL$" -- "$bin" --headless --reject-driver CGA --trace /dev/full
  check record "$prog --record /dev/full ends with 74" expect_one_stderr_line 74 \
    "^$prog: cannot write /dev/full: $FULL$" -- "$bin" --headless --record /dev/full

  if [ "$have_fs" = 1 ]; then
    check - "$prog --trace on a full disk ends with 74" expect_one_stderr_line 74 \
      "^$prog: cannot write $FS/trace.jsonl: $FULL$" -- "$bin" --headless --trace "$FS/trace.jsonl"
    check - "$prog leaves no trace file on the full disk" no_files_left
    check record "$prog --record on a full disk ends with 74" expect_one_stderr_line 74 \
      "^$prog: cannot write $FS/run.gif: $FULL$" -- "$bin" --headless --record "$FS/run.gif"
    check - "$prog leaves no recording on the full disk" no_files_left
    check snapshots "$prog --snapshots on a full disk ends with 74" expect_one_stderr_line 74 \
      "^$prog: cannot write $FS/snaps/.*: $FULL$" -- "$bin" --headless --snapshots "$FS/snaps"
    rmdir "$FS/snaps" 2>/dev/null
    check - "$prog leaves no snapshot on the full disk" no_files_left
  fi
done

# Snapshots that cannot be written are faults like any other: 74, one line naming the file, the
# trace still finished. No file descriptor left for the first snapshot:
# The trace $1 ends with the Exit line of a code matching $2: 74 when the fault ended the run, the
# program's own code when it came while the files were being finished (a recording is encoded
# then).
ends_with_exit() {
  tail -n 1 "$1" | grep -Eqx "\{\"t\": [0-9]+, \"op\": \"Exit\", \"args\": \[($2)\]\}" ||
    { echo "the trace ends with [$(tail -n 1 "$1")]"; return 1; }
}
snap_fault() {  # expected-line-pattern dir exit-codes -- command...
  local pattern=$1 dir=$2 codes=$3
  shift 4
  expect_one_stderr_line 74 "$pattern" -- "$@" || return 1
  ends_with_exit "$work/t.jsonl" "$codes" || return 1
  local left
  left=$(find "$work" "$dir" -name '*.partial-*')
  [ -z "$left" ] || { echo "left behind: $left"; return 1; }
}
# A recording that fails only at its last write (short enough to be held until the end): the
# trace, finished after every other output, says 74 as the process does.
for prog in lintarshow torvashow; do
  bin=$LINTARSHOW
  [ "$prog" = torvashow ] && bin=$TORVASHOW
  check - "$prog: a recording failing at its last write makes the trace's Exit 74" snap_fault \
    "^$prog: cannot write /dev/full: $FULL$" "$work" 74 -- \
    "$bin" --headless --start-at "$("$bin" --list-scenes | tail -n 1 | awk '{print $2}')ms" --record /dev/full \
    --trace "$work/t.jsonl"
done
# A screenshot key in a headless run whose picture cannot be written: nobody would see a note,
# so it fails as the other outputs do, in a folder that takes no files and without the codecs.
mkdir -p "$work/alone"
cp "$LINTARSHOW" "$work/alone/lintarshow"
check - "a headless screenshot into a folder that takes no files ends with 74" snap_fault \
  "^lintarshow: cannot write lintarshow-ega-0ms.png: No such file or directory$" "$work" 74 -- \
  bash -c 'cd /proc && exec "$@"' _ "$LINTARSHOW" --headless --keys s --trace "$work/t.jsonl"
check - "a headless screenshot without the codecs ends with 74" snap_fault \
  "^lintarshow: cannot write lintarshow-ega-0ms.png: .*picture_codecs.so" "$work" 74 -- \
  bash -c 'cd "$1" && shift && exec "$@"' _ "$work/alone" "$work/alone/lintarshow" --headless --keys s \
  --trace "$work/t.jsonl"
if sanitized; then
  echo "skip  a snapshot with no file descriptor left: the sanitizers' checks need descriptors of their own"
else
  # Only 0, 1 and 2 inherited, and room for the trace, the probe of the snapshot directory and the
  # recording: the first snapshot finds none left.
  check - "a snapshot with no file descriptor left ends with 74" snap_fault \
    "^lintarshow: cannot write $work/s1/0001-000000ms.png: Too many open files$" "$work/s1" 74 -- \
    bash -c 'for fd in $(ls /proc/$$/fd); do ((fd > 2)) && eval "exec $fd>&-"; done; ulimit -n 5; exec "$@"' _ \
    "$LINTARSHOW" --headless --trace "$work/t.jsonl" --record "$work/r.gif" --snapshots "$work/s1"
fi
mkdir -p "$work/s2/0003-008000ms.png"
check - "a directory in a snapshot's place ends with 74" snap_fault \
  "^lintarshow: cannot write $work/s2/0003-008000ms.png: Is a directory$" "$work/s2" 74 -- \
  "$LINTARSHOW" --headless --trace "$work/t.jsonl" --snapshots "$work/s2"
check - "the snapshots before the fault are whole, none after it" expect_run 0 "0001-000000ms.png
0002-004000ms.png
0003-008000ms.png" "" -- ls "$work/s2"

# A reader that goes away (a pipe into `head`, a FIFO's reader) is a failed write, not a death by
# SIGPIPE: the failure named, every other output finished, 74.
broken_pipe() {  # how
  rm -rf "$work/bp" && mkdir "$work/bp"
  local code
  if [ "$1" = pipe ]; then
    "$LINTARSHOW" --headless --record /dev/stdout --trace "$work/bp/t.jsonl" --snapshots "$work/bp/s" \
      </dev/null 2>"$work/bp/err" | head -c 100 >/dev/null
    code=${PIPESTATUS[0]}
    grep -qx "lintarshow: cannot write /dev/stdout: Broken pipe" "$work/bp/err" ||
      { echo "standard error: $(cat "$work/bp/err")"; return 1; }
  else
    mkfifo "$work/bp/fifo"
    head -c 100 <"$work/bp/fifo" >/dev/null &
    "$LINTARSHOW" --headless --record "$work/bp/fifo" --trace "$work/bp/t.jsonl" \
      --snapshots "$work/bp/s" </dev/null >/dev/null 2>"$work/bp/err"
    code=$?
    wait
    grep -qx "lintarshow: cannot write $work/bp/fifo: Broken pipe" "$work/bp/err" ||
      { echo "standard error: $(cat "$work/bp/err")"; return 1; }
  fi
  [ "$code" = 74 ] || { echo "exit code $code"; return 1; }
  ends_with_exit "$work/bp/t.jsonl" "74|0" || return 1
  ls "$work/bp/s" | holds -- '-final\.png$' || { echo "no final snapshot"; return 1; }
  local left
  left=$(find "$work/bp" -name '*.partial-*')
  [ -z "$left" ] || { echo "left behind: $left"; return 1; }
}
check - "a pipe whose reader leaves ends with 74" broken_pipe pipe
check - "a FIFO whose reader leaves ends with 74" broken_pipe fifo

# A file-size limit (ulimit -f) is a failed write (EFBIG), not a death by SIGXFSZ.
check - "a recording beyond the file-size limit ends with 74" expect_one_stderr_line 74 \
  "^lintarshow: cannot write $work/big.gif: File too large$" -- \
  bash -c 'ulimit -f 100; exec "$@"' _ "$LINTARSHOW" --headless --record "$work/big.gif"
check - "no recording is left beyond the file-size limit" expect_run 0 "" "" -- \
  find "$work" -maxdepth 1 -name 'big.gif*'

# Memory that runs out in the recorder (a large --record-scale under ulimit -v) is an output fault
# with its line, the trace finished, never an abort. A sanitizer build cannot run under such a
# limit at all: then the check is skipped.
LIMIT_KB=24000
if bash -c "ulimit -v $LIMIT_KB; exec \"\$@\"" _ "$LINTARSHOW" --headless </dev/null >/dev/null 2>&1; then
  check - "a recording that runs out of memory ends with 74" snap_fault \
    "^lintarshow: cannot write the recording $work/huge.gif: out of memory$" "$work" "74|0" -- \
    bash -c "ulimit -v $LIMIT_KB; exec \"\$@\"" _ "$LINTARSHOW" --headless --record "$work/huge.gif" \
    --record-scale 4 --trace "$work/t.jsonl"
  check - "no recording is left when memory ran out" expect_run 0 "" "" -- find "$work" -name 'huge.gif*'
else
  echo "skip  running out of memory: this build does not run within $LIMIT_KB KB of address space"
fi

finish
