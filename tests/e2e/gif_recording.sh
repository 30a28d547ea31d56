# Recordings of each program, decoded with giflib: they decode, no delay is under 2 hundredths,
# the delays add up to the timeline, every long pause and the last frame show the very screen
# of the run (scaled by the recording's nearest-pixel rule). Headless: nothing waits.
source "$E2E_TOOLS/lib.bash"

record() {  # program adapter scale
  local program=$1 adapter=$2 scale=$3
  local bin=$LINTARSHOW; [[ $program == torvashow ]] && bin=$TORVASHOW
  local dir="$work/$program-$adapter-$scale"
  mkdir -p "$dir"
  local start=$SECONDS
  "$bin" --headless --adapter "$adapter" --record "$dir/run.gif" --record-scale "$scale" \
    --trace "$dir/trace.jsonl" --snapshots "$dir/snaps" >/dev/null 2>"$dir/stderr" ||
    fail "$program --adapter $adapter recording run"
  [[ ! -s $dir/stderr ]] || fail "$program wrote to stderr: $(cat "$dir/stderr")"
  (( SECONDS - start < 20 )) || fail "a headless recording must not wait in real time"
  local timeline; timeline=$(timeline_of "$dir/trace.jsonl")
  [[ -n $timeline ]] || fail "no Exit line in the trace"
  "$GIF_CHECK" "$dir/run.gif" --timeline "$timeline" --snapshots "$dir/snaps" --trace "$dir/trace.jsonl" ||
    fail "$program --adapter $adapter recording"
  ls "$dir" | holds partial && fail "a temporary file was left behind"
  return 0
}

for adapter in ega cga hercules; do
  record lintarshow $adapter 1
  record torvashow $adapter 1
done
record lintarshow ega 2
finish
