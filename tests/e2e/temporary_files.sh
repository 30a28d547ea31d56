# Outputs are written under a temporary name and renamed when complete; the temporary name cannot
# be guessed, so nothing planted beside the output in advance is ever written through, a replaced
# file keeps its permissions, and the longest legal name works.
source "$E2E_TOOLS/lib.bash"

cd "$work" || exit 1

# A symbolic link planted at the name the temporary file once had (NAME.partial-PID, with the PID
# the program will have: exec keeps it) is neither followed nor touched.
echo "precious" >precious
bash -c 'ln -s precious "t.jsonl.partial-$$"; exec "$1" --headless --trace t.jsonl' _ "$LINTARSHOW" \
  </dev/null >/dev/null 2>"$work/.err"
expect_eq "$?" 0 "planted link: exit code"
expect_eq "$(cat precious)" "precious" "planted link: the file it points to"
check_trace_shape t.jsonl 0
expect_eq "$(find . -maxdepth 1 -name 't.jsonl.partial-*' -type l | wc -l)" 1 "planted link: left as it was"
rm -f t.jsonl.partial-* t.jsonl

# The longest names the file system takes, for the trace, the recording and through a link.
long=$(printf 'r%.0s' {1..246}).gif  # 250 bytes
run "$LINTARSHOW" --record "$long" --trace "$(printf 't%.0s' {1..255})"
expect_eq "$rc:$err" "0:" "250- and 255-byte names: exit code and standard error"
"$GIF_CHECK" "$long" >/dev/null || fail "the recording under a 250-byte name does not decode"
check_trace_shape "$(printf 't%.0s' {1..255})" 0
expect_eq "$(ls -A | grep -c partial)" 0 "long names: temporary files left behind"
rm -f "$long" t*

# A file that is replaced keeps who may read it; a new one gets the umask's permissions.
umask 022
echo old >mine.jsonl
chmod 600 mine.jsonl
run "$TORVASHOW" --trace mine.jsonl --record new.gif
expect_eq "$rc" 0 "permissions: exit code"
expect_eq "$(stat -c %a mine.jsonl)" 600 "a replaced trace keeps its permissions"
expect_eq "$(stat -c %a new.gif)" 644 "a new recording gets the umask's permissions"
check_trace_shape mine.jsonl 0

finish
