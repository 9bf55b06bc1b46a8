#!/usr/bin/env bash
# The compiler launcher of the checks that compile a file on its own:
#   syntax_only.sh CHANGED COMMAND...
# COMMAND compiles the file (through ccache when that comes first). CHANGED
# is ALL or the list of the files changed since the main line, one a line;
# beside it, own-files-headers.d holds the project's headers, one a line,
# already in depfile form (or nothing when CHANGED holds a header): both
# written by the configure (cmake/ZorvOwnFiles.cmake). The command is the
# same whatever the lists hold, so that no configure starts a check again.
#
# The object is empty when the check holds the file's own dependencies:
# ninja then starts it again only because the file or one it reads changed,
# and it compiles for errors only. Where the check never ran, CHANGED
# decides: the file is compiled when it is in the list (or the list is ALL);
# when a header is in it, the preprocessor alone runs first, through the
# precompiled header, and the file is compiled only when it reads one of
# the files listed; when none is, nothing runs: the dependencies written
# are the file and every header of the project, and the object keeps the
# command instead of being empty. Started again (the file, a header or the
# command changed), such a check runs the preprocessor for the file's own
# dependencies, and compiles when the command changed or the file reads a
# file listed or changed since the check's last run.
changed=$1
headers=${changed%/*}/own-files-headers.d
shift
out= dep= src= pch= prev=
args=()
for a; do
  case $prev in
    -o) out=$a ;;
    -MF) dep=$a ;;
    -c) src=$a ;;
    -include) pch=$a ;;
  esac
  # The preprocessor's run writes no object.
  if [ "$a" != -o ] && [ "$prev" != -o ]; then
    args+=("$a")
  fi
  prev=$a
done
# names FILE...: the names in the depfile or list, one a line, absolute and
# plain (a depfile writes a blank in a name as "\ ").
names() {
  sed -e 's/\\$//' -e '1s/^[^:]*: *//' "$@" | sed -e 's/\\ /\x01/g' | tr ' ' '\n' | grep -v '^$' |
    tr '\001' ' ' | tr '\n' '\0' | xargs -0 -r realpath -m --
}
# preprocess: runs the preprocessor alone, which writes the dependencies
# ninja keeps, and prints the files the file reads.
preprocess() {
  local plain=("${args[@]}")
  [ "${plain[0]##*/}" = ccache ] && plain=("${plain[@]:1}")
  "${plain[@]}" -E -fpch-preprocess -o /dev/null || exit
  names "$dep"
}
# listed READ: whether a file of READ is in CHANGED.
listed() {
  grep -qxF -f <(tr '\n' '\0' <"$changed" | xargs -0 -r realpath -m --) <<<"$1"
}
# What the object holds where the check wrote the headers for dependencies.
mark() {
  printf '%s\n' "unchecked: the dependencies are every header" "$@"
}

first=ALL
[ "$changed" = ALL ] || read -r first <"$changed" || first=
compile=1
if [ -n "$out" ] && [ -n "$dep" ] && [ -n "$src" ] && [ "$first" != ALL ]; then
  if [ ! -e "$out" ]; then
    # The list and the command name a file by the same absolute path.
    own=0
    while IFS= read -r f; do
      if [ "$f" = "$src" ]; then
        own=1
        break
      fi
    done <"$changed"
    if [ "$own" = 1 ]; then
      compile=1
    elif [ -s "$headers" ]; then
      # No header changed, and no other file is read by a compile: none of
      # the files changed is read by this one.
      o=${out//\$/\$\$} s=${src//\$/\$\$}
      { printf '%s: %s' "${o// /\\ }" "${s// /\\ }"; cat "$headers"; echo; } >"$dep" || exit
      mark "$@" >"$out"
      exit
    else
      read=$(preprocess) || exit
      listed "$read" || compile=0
    fi
  elif [ -s "$out" ]; then
    before=$(<"$out")
    read=$(preprocess) || exit
    compile=0
    if [ "$before" != "$(mark "$@")" ] || listed "$read"; then
      compile=1
    else
      [ -z "$pch" ] || read+=$'\n'"$pch"$'\n'"$pch.gch"
      while IFS= read -r f; do
        if [ "$f" -nt "$out" ]; then
          compile=1
          break
        fi
      done <<<"$read"
    fi
  fi
fi
if [ "$compile" = 1 ]; then
  "$@" -fsyntax-only || exit
fi
[ -z "$out" ] || : >"$out"
