# The files made at build time for an installation (packaging/): the manual pages render without
# a warning and carry the programs' options, keys, exit codes and scenes; the bash completion
# offers the options, the choices of each, files by their ending, folders and scene numbers; the
# desktop entries validate.
source "$E2E_TOOLS/lib.bash"
: "${DEMO_BUILD_DIR:?set by ctest}"
made="$DEMO_BUILD_DIR/packaging"
sources="$E2E_TOOLS/../../packaging"

for program in lintarshow torvashow; do
  page="$made/$program.6"
  [[ -f $page ]] || fatal "no manual page $page"
  warnings=$(groff -ww -z -man "$page" 2>&1)
  [[ -z $warnings ]] || fail "$program.6: groff -ww: $warnings"
  text=$(MANWIDTH=100 man -l "$page" 2>/dev/null || groff -man -Tutf8 "$page" 2>/dev/null | col -b)
  # What the reader looks for, in the words the program itself prints.
  for want in "--adapter KIND" "--record-scale N" "--start-at N|TIME" "Space" "q or Escape" \
    "EXIT STATUS" "74" "SCENES"; do
    [[ $text == *"$want"* ]] || fail "$program(6) lacks [$want]"
  done
  [[ $(zcat "$page.gz") == "$(cat "$page")" ]] || fail "$program.6.gz is not $program.6"
done
man_l=$(MANWIDTH=200 man -l "$made/lintarshow.6" 2>/dev/null)
[[ $man_l == *"Two curves, enlarged three times"* ]] || fail "lintarshow(6) lacks its scene 7"
[[ $man_l == *"--curve \"y = F\""* ]] || fail "lintarshow(6) lacks --curve"
man_t=$(MANWIDTH=200 man -l "$made/torvashow.6" 2>/dev/null)
[[ $man_t == *"--equation \"dy/dx = F\""* ]] || fail "torvashow(6) lacks --equation"
[[ $man_t != *"--curve"* ]] || fail "torvashow(6) names lintarshow's --curve"

for program in lintarshow torvashow; do
  out=$(desktop-file-validate "$sources/$program.desktop" 2>&1) ||
    fail "$program.desktop: $out"
done

# Completion as bash does it: COMP_WORDS up to the word being completed; with bash-completion's
# helpers (as an interactive shell has them) and without.
mkdir -p "$work/dir/shots" && touch "$work/dir/run.gif" "$work/dir/RUN.MP4" "$work/dir/notes.txt"
complete_words() {  # with|without program words... -> the candidates, sorted, on one line
  local helpers=$1 program=$2
  shift 2
  (
    cd "$work/dir"
    [[ $helpers == with ]] && source /usr/share/bash-completion/bash_completion
    source "$made/bash/$program"
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$#
    COMP_LINE="$program $*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "_$program"
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
  )
}
cat >"$work/cases" <<'EOF'
lintarshow|--ad|--adapter
lintarshow|--adapter ""|cga ega ega64 hercules mcga none vga
lintarshow|--adapter h|hercules
torvashow|--terminal ""|blocks kitty sixel
lintarshow|--phosphor a|amber
lintarshow|--start-at ""|1 2 3 4 5 6 7 8
torvashow|--start-at 1|1 10 11
lintarshow|--record ""|RUN.MP4 run.gif shots
lintarshow|--snapshots ""|shots
torvashow|--speed ""|
lintarshow|--cur|--cursor-delay --curve
torvashow|--cur|--cursor-delay
torvashow|--eq|--equation
EOF
[[ -r /usr/share/bash-completion/bash_completion ]] ||
  fail "bash-completion is not installed (scripts/debian-packages)"
for helpers in with without; do
  while IFS='|' read -r program words want; do
    read -r -a w <<<"$words"
    [[ $words == *'""' ]] && w[-1]=""
    got=$(complete_words "$helpers" "$program" "${w[@]}")
    expect_eq "$got" "$want" "completion ($helpers bash-completion) of [$program $words]"
  done <"$work/cases"
done

# zsh, through an interactive shell in a pseudo-terminal: the option, then its choices.
if ! command -v zsh >/dev/null; then
  fail "zsh is not installed (scripts/debian-packages)"
else
  for program in lintarshow torvashow; do
    zsh -n "$made/zsh/_$program" || fail "_$program does not read as zsh"
  done
  shown=$(cd "$work/dir" && zsh "$E2E_TOOLS/zsh_completion.zsh" "$made/zsh" "lintarshow --adap" \
    "lintarshow --adapter " "torvashow --terminal " 2>&1)
  IFS=$'\x01' read -r -d '' first second third <<<"${shown//$'\n--\n'/$'\x01'}"
  [[ $first == *"lintarshow --adapter="* ]] || fail "zsh: lintarshow --adap<Tab> shows [$first]"
  [[ $second == *cga*ega64*hercules*mcga*none*vga* ]] || fail "zsh: lintarshow --adapter <Tab> shows [$second]"
  [[ $third == *blocks*kitty*sixel* ]] || fail "zsh: torvashow --terminal <Tab> shows [$third]"
fi
finish
