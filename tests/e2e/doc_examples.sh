# The commands the manual shows as examples (docs/*.md blocks marked 'sh example', also the
# EXAMPLES of the manual pages) still run, with the exit codes they say. Each runs as written,
# in a scratch folder, with the programs first on PATH and no desktop or terminal, so it plays
# headless and at once.
source "$E2E_TOOLS/lib.bash"
docs="$E2E_TOOLS/../../docs"

mkdir -p "$work/bin" "$work/run"
ln -s "$LINTARSHOW" "$work/bin/lintarshow"
ln -s "$TORVASHOW" "$work/bin/torvashow"

/usr/bin/python3 "$E2E_TOOLS/../../packaging/examples.py" "$docs"/*.md >"$work/examples" ||
  fatal "cannot read the examples"
count=0
while IFS=$'\t' read -r place code command; do
  count=$((count + 1))
  (
    cd "$work/run" || exit 99
    unset DISPLAY WAYLAND_DISPLAY
    PATH="$work/bin:$PATH" timeout 60 bash -c "$command" </dev/null >"$work/out" 2>"$work/err"
  )
  got=$?
  [[ $got == "$code" ]] ||
    fail "${place#"$E2E_TOOLS/../../"}: [$command] exits $got, the manual says $code: $(head -c 300 "$work/err")"
done <"$work/examples"
((count > 0)) || fail "no example found in docs/ (blocks marked sh example)"
finish
