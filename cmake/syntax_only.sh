#!/usr/bin/env bash
# The compiler launcher of the checks that compile a file on its own:
#   syntax_only.sh CHANGED COMMAND...
# COMMAND compiles the file (through ccache when that comes first). Where
# the check ran before in this build folder (its empty object is there),
# ninja starts it again only because the file or one it reads changed: it
# compiles for errors only, then leaves the empty object, so that the build
# counts the file done until then. Where it never ran, CHANGED (ALL, or a
# list of the files changed since the main line, one a line) decides: the
# preprocessor alone runs first, through the precompiled header, and writes
# the dependencies ninja keeps; the file is compiled only when it or a file
# it reads is in the list.
changed=$1
shift
out= dep= prev=
args=()
for a; do
  case $prev in
    -o) out=$a ;;
    -MF) dep=$a ;;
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
compile=1
if [ "$changed" != ALL ] && [ "$(head -n1 "$changed")" != ALL ] && [ -n "$out" ] && [ -n "$dep" ] &&
   [ ! -e "$out" ]; then
  plain=("${args[@]}")
  [ "${plain[0]##*/}" = ccache ] && plain=("${plain[@]:1}")
  "${plain[@]}" -E -fpch-preprocess -o /dev/null || exit
  read=$(names "$dep")
  grep -qxF -f <(tr '\n' '\0' <"$changed" | xargs -0 -r realpath -m --) <<<"$read" || compile=0
fi
if [ "$compile" = 1 ]; then
  "$@" -fsyntax-only || exit
fi
[ -z "$out" ] || : >"$out"
