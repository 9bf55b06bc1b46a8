#!/usr/bin/env bash
# Where no main line is known, the own-file check says so as the build is
# configured, and what it compiles then. Small checkouts of a project that
# makes the check's list with the checkout's own cmake code: a repository
# of one branch without main, a shallow clone of a branch, a shallow clone
# that knows main but not where the branch left it, a shallow clone of the
# branch a remote has for its own (origin/HEAD names the branch), a tree
# without git, one inside another checkout, and (the line must not show) a clone of a branch of main.
# Arguments: the checkout, cmake.
set -u
root=$1 cmake=$2
if ! command -v git >/dev/null 2>&1; then
  echo "skipped: git is not installed, and the check reads the checkout with it"
  exit 77
fi
# Its real path: git compares the ceiling below with real paths.
work=$(cd "$(mktemp -d)" && pwd -P) || exit 1
trap 'rm -rf "$work"' EXIT
# Nothing of the caller's git surroundings: a global or XDG file asking to
# sign commits, settings, templates (a hook that refuses commits) or another
# repository given through the environment, and a repository around the
# temporary folder (TMPDIR inside a checkout that knows main): the "tree
# without git" would be read as part of that one. Git looks for none above
# the work folder.
unset XDG_CONFIG_HOME
unset $(compgen -e | grep '^GIT_')
export HOME=$work GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null GIT_CEILING_DIRECTORIES=$work
export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@t
said="Own-file checks: no main line known"

# The small checkouts, made without a template of git's own (no hooks);
# any step that fails is said, not met later as a checkout missing.
(
  set -e
  mkdir -p "$work/origin"
  cd "$work/origin"
  git init -q --template= -b main
  cat >CMakeLists.txt <<CM
cmake_minimum_required(VERSION 3.25)
project(ownfiles NONE)
include($root/cmake/ZorvOwnFiles.cmake)
zorv_own_files_changed(\${CMAKE_BINARY_DIR}/own-files-changed.txt)
CM
  echo 1 >a.cpp
  git add -A
  git commit -q -m one
  echo 2 >a.cpp && git commit -q -am two
  git checkout -q -b feature
  echo 3 >b.cpp
  git add b.cpp
  git commit -q -m three
  echo 4 >b.cpp && git commit -q -am four
  # The repository's own branch is main, as a clone's origin/HEAD then says.
  git checkout -q main
  cd "$work"
  git clone -q --template= --depth 1 --branch feature "file://$work/origin" shallow
  git clone -q --template= --depth 1 --no-single-branch --branch feature "file://$work/origin" shallowmain
  git clone -q --template= --branch feature "file://$work/origin" full
  # A remote whose own branch is the branch cloned: origin/HEAD names it.
  git clone -q --template= --bare "$work/origin" ownhead.git
  git -C ownhead.git symbolic-ref HEAD refs/heads/feature
  git clone -q --template= --depth 1 --branch feature "file://$work/ownhead.git" shallowownhead
  mkdir alone && cp origin/CMakeLists.txt origin/a.cpp alone/
  (cd alone && git init -q --template= -b work && git add -A && git commit -q -m one)
  mkdir nogit && cp origin/CMakeLists.txt origin/a.cpp nogit/
  # A tree without git of its own inside a checkout that knows main.
  mkdir origin/inner && cp origin/CMakeLists.txt origin/a.cpp origin/inner/
) >"$work/made.log" 2>&1
if [ $? -ne 0 ]; then
  echo "the small checkouts could not be made:"
  cat "$work/made.log"
  exit 1
fi

failed=0
# check NAME SHOWN: configures the checkout NAME; SHOWN is 1 where the line must show.
check() {
  local name=$1 shown=$2 out
  out=$("$cmake" -S "$work/$name" -B "$work/build-$name" 2>&1) || {
    echo "$name: does not configure:"
    echo "$out"
    failed=1
    return
  }
  if [ "$shown" = 1 ] && ! grep -q "^$said" <<<"$out"; then
    echo "$name: the configure output does not say that no main line is known:"
    echo "$out"
    failed=1
  elif [ "$shown" = 0 ] && grep -q "$said" <<<"$out"; then
    echo "$name: says no main line is known where it is:"
    echo "$out"
    failed=1
  fi
}
check alone 1
check shallow 1
check shallowmain 1
check shallowownhead 1
check nogit 1
check origin/inner 1
check full 0
exit "$failed"
