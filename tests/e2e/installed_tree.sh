# The programs as installed (cmake --install into an empty prefix), with the build folder out of
# sight: every file lands where the GNU layout puts it, and the installed programs play, record a
# video, draw formulas (modules found in PREFIX/lib/tessolaverdine) and open their window, which
# carries the program's own icon. The build folder is hidden under an empty file system in a
# mount namespace of the test's own, so nothing can come from it.
source "$E2E_TOOLS/lib.bash"
: "${DEMO_BUILD_DIR:?set by ctest}" "${CMAKE_COMMAND:?set by ctest}" "${VIDEO_CHECK:?set by ctest}"

prefix="$work/prefix"
"$CMAKE_COMMAND" --install "$DEMO_BUILD_DIR" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fatal "cmake --install failed: $(tail -5 "$work/install.log")"

# The layout.
for f in bin/lintarshow bin/torvashow \
  lib/tessolaverdine/window_presenter.so lib/tessolaverdine/mp4_stream.so lib/tessolaverdine/webm_stream.so \
  lib/tessolaverdine/formula_engine.so lib/tessolaverdine/picture_codecs.so \
  share/man/man6/lintarshow.6.gz share/man/man6/torvashow.6.gz \
  share/bash-completion/completions/lintarshow share/bash-completion/completions/torvashow \
  share/zsh/vendor-completions/_lintarshow share/zsh/vendor-completions/_torvashow \
  share/applications/lintarshow.desktop share/applications/torvashow.desktop \
  share/tessolaverdine/icons/lintarshow.bmp share/tessolaverdine/icons/torvashow.bmp \
  share/doc/tessolaverdine/README.md share/doc/tessolaverdine/copyright \
  share/doc/tessolaverdine/changelog.gz share/doc/tessolaverdine/docs/player.md; do
  [[ -f $prefix/$f ]] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 256; do
  for program in lintarshow torvashow; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$program.png"
    expect_eq "$(png_size "$icon")" "${size}x${size}" "the $program icon of size $size"
  done
done
[[ -x $prefix/bin/lintarshow && -x $prefix/bin/torvashow ]] || fail "the installed programs are not executable"
# Nothing of the build tree is named where a run would use it: in a binary's run path, or in a
# file that is not a binary (a binary's debug information may name the folder it was built in).
while IFS= read -r -d '' f; do
  if [[ $(head -c 4 "$f" | tr -d '\0') == $'\x7fELF' ]]; then
    readelf -d "$f" 2>/dev/null | grep -E 'RPATH|RUNPATH' | holds -F "$DEMO_BUILD_DIR" &&
      fail "${f#"$prefix"/} has the build folder in its run path"
  elif grep -qF "$DEMO_BUILD_DIR" "$f"; then
    fail "${f#"$prefix"/} names the build folder"
  fi
done < <(find "$prefix" -type f -print0)

# The checkers live in the build folder: copies of them stay in reach.
mkdir -p "$work/tools"
cp "$VIDEO_CHECK" "$WINDOW_CHECK" "$work/tools/"

start_xvfb

cat >"$work/installed.sh" <<'EOF'
set -uo pipefail
prefix=$1 work=$2 build=$3 sight=${4:-hidden}
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
[[ $sight == in-sight || -z $(ls -A "$build") ]] || fail "the build folder is still in sight"
cd "$work"
L=$prefix/bin/lintarshow T=$prefix/bin/torvashow

# Plays: the whole script, to its exit record.
"$L" --headless --trace play.jsonl </dev/null >play.out 2>play.err || fail "lintarshow --headless: exit $?: $(cat play.err)"
[[ $(tail -n 1 play.jsonl) == '{"t": 56775, "op": "Exit", "args": [0]}' ]] || fail "lintarshow's trace ends [$(tail -n 1 play.jsonl)]"

# Records a video, through the video module of the installed tree.
"$T" --headless --record run.mp4 --trace run.jsonl --snapshots run </dev/null >/dev/null 2>run.err ||
  fail "torvashow --record run.mp4: exit $?: $(cat run.err)"
t=$(tail -n 1 run.jsonl | sed -n 's/^{"t": \([0-9]*\), "op": "Exit".*/\1/p')
"$work/tools/video_check" run.mp4 --timeline "$t" --snapshots run --trace run.jsonl >video.out 2>&1 ||
  fail "the installed torvashow's video does not check: $(tail -3 video.out)"

# Formulas, through the formula engine of the installed tree.
"$L" --headless --polar "r = 1 + 2*sin(5*t)" --trace polar.jsonl </dev/null >/dev/null 2>polar.err ||
  fail "lintarshow --polar: exit $?: $(cat polar.err)"
grep -q '"op": "DrawLine"' polar.jsonl || fail "lintarshow --polar drew nothing"
"$T" --headless --equation "dy/dx = x - y^2" </dev/null >/dev/null 2>eq.err || fail "torvashow --equation: exit $?: $(cat eq.err)"
"$L" --headless --curve "y = sin(x" </dev/null >/dev/null 2>bad.err
code=$?
[[ $code == 2 && $(head -n 1 bad.err) == "lintarshow: --curve: unexpected end at 10" ]] ||
  fail "a formula that cannot be read: exit $code, [$(head -n 1 bad.err)]"

# The window: it shows the screens (window_check), and carries the installed 64x64 icon.
"$L" --headless --trace window.jsonl >/dev/null 2>&1
"$work/tools/window_check" --title lintarshow --snapshots window --trace window.jsonl --speed 8 \
  --min-checks 3 --timeout 120 >window.out 2>&1 &
checker=$!
"$L" --speed 8 --window-scale 1 --snapshots window </dev/null >/dev/null 2>window.err &
program=$!
icon=""
for ((i = 0; i < 200; i++)); do
  id=$(xdotool search --name '^lintarshow' 2>/dev/null | head -n 1)
  if [[ -n $id ]]; then
    icon=$(xprop -id "$id" -notype 32c _NET_WM_ICON 2>/dev/null)
    [[ $icon == *=* ]] && break
  fi
  sleep 0.05
done
wait $program || fail "lintarshow in the window: exit $?: $(cat window.err)"
wait $checker || fail "the installed lintarshow's window did not show its screens: $(tail -3 window.out)"
/usr/bin/python3 - "$prefix/share/icons/hicolor/64x64/apps/lintarshow.png" "$icon" <<'PY' || fail "the window's icon is not the program's"
import sys
from PIL import Image
png, prop = sys.argv[1], sys.argv[2]
if '=' not in prop:
    sys.exit('the window has no icon: [%s]' % prop[:200])
values = [int(v) for v in prop.split('=', 1)[1].replace(',', ' ').split()]
w, h, argb = values[0], values[1], values[2:2 + values[0] * values[1]]
want = Image.open(png).convert('RGB')
if (w, h) != want.size:
    sys.exit('the icon is %dx%d, the installed one %dx%d' % ((w, h) + want.size))
got = [((v >> 16) & 255, (v >> 8) & 255, v & 255) for v in argb]
if got != list(want.getdata()):
    sys.exit('the icon differs from the installed one')
PY
exit $((failures > 0))
EOF

# Everything above runs with the build folder hidden under an empty file system: as root in a
# mount namespace of the test's own, otherwise in a user namespace too. In a chroot the root is
# no mount point, so unshare cannot make the namespace's mounts private, and a user namespace
# cannot be made at all. There a namespace that keeps the mounts' propagation serves, when the
# mount the build folder lies in does not pass new mounts on to the rest of the machine: a probe
# mounted in the scratch folder tells (under a shared mount it is shared too), and is unmounted
# before the namespace ends, so that a propagated copy goes with it.
hide=(unshare --mount)
((EUID == 0)) || hide=(unshare --mount --map-root-user)
if ! "${hide[@]}" true 2>/dev/null; then
  hide=()
  if ((EUID == 0)) && unshare --mount --propagation unchanged true 2>/dev/null; then
    mkdir -p "$work/probe"
    probe=$(unshare --mount --propagation unchanged bash -c \
      'mount -t tmpfs none "$1" || exit 1; grep -F " $1 " /proc/self/mountinfo; umount "$1"' _ "$work/probe")
    [[ -n $probe && $probe != *" shared:"* ]] && hide=(unshare --mount --propagation unchanged)
  fi
fi
if ((${#hide[@]})); then
  "${hide[@]}" bash -c 'mount -t tmpfs none "$3" && exec bash "$1/installed.sh" "$2" "$1" "$3"' \
    _ "$work" "$prefix" "$DEMO_BUILD_DIR" || fail "the installed tree does not work on its own (above)"
else
  # Nowhere to hide it safely: the installed tree runs with the build folder in sight, and the
  # checks above that no installed file names it are what remains of the guarantee.
  echo "note: no private mount namespace here; the installed tree runs with the build folder in sight"
  bash "$work/installed.sh" "$prefix" "$work" "$DEMO_BUILD_DIR" in-sight ||
    fail "the installed tree does not work (above)"
fi
finish
