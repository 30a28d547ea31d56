# Types into an interactive zsh (in a pseudo-terminal, zpty) with the completions of FOLDER on its
# fpath: each WORDS given, then Tab; prints what the shell shows after each, escape codes taken
# out, one block per WORDS with a line "--" after it. Used by install_files.sh.
#
#   zsh zsh_completion.zsh FOLDER "lintarshow --adap" "lintarshow --adapter "
zmodload zsh/zpty
folder=$1
shift
zpty z 'zsh -f -i'
zpty -w z "fpath=($folder \$fpath); autoload -U compinit; compinit -u -D; PS1='> '"
sleep 1
for words in "$@"; do
  zpty -w -n z $'\C-u'"$words"$'\t'
  # What the shell shows, once it has shown something and then nothing more for a second (a busy
  # machine may be slow to complete); at most 15 seconds.
  out=""
  quiet=0
  for ((i = 0; i < 30 && quiet < 2; i++)); do
    sleep 0.5
    got=""
    while zpty -r -t z chunk; do got+=$chunk; done
    out+=$got
    if [[ -z $got && -n $out ]]; then ((quiet++)); else quiet=0; fi
  done
  print -r -- "$out" | tr -d '\r' | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g'
  print -- --
done
zpty -d z
