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

finish
