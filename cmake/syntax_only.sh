#!/bin/sh
# The compiler launcher of the checks that compile a file on its own: runs
# the compile command it is given (through ccache when that follows) for
# errors only, then leaves an empty object where the command names one, so
# that the build counts the file done until it or a header it reads changes.
out=
prev=
for a; do
  [ "$prev" = -o ] && out=$a
  prev=$a
done
"$@" -fsyntax-only || exit
[ -z "$out" ] || : >"$out"
