#!/usr/bin/env bash
# What the own-file checks run, in a small project built through the
# checkout's launcher and lists (cmake/ZorvOwnFiles.cmake,
# cmake/syntax_only.sh), its compiler logging each run: in a new build
# folder of a clone of the main line, nothing; in that folder afterwards,
# a compile of a file edited and of the one file reading a header edited,
# and a failure where that header no longer gives what the file uses; in a
# new build folder of a branch, a compile of the file the branch changed,
# and of the file reading the header it changed.
# Arguments: the checkout, cmake.
set -u
root=$1 cmake=$2
for tool in git ninja c++; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed, and the checks are built with it"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset XDG_CONFIG_HOME GIT_CONFIG_PARAMETERS GIT_CONFIG_COUNT GIT_DIR GIT_WORK_TREE GIT_INDEX_FILE GIT_CEILING_DIRECTORIES
unset CMAKE_GENERATOR CMAKE_CXX_COMPILER_LAUNCHER CXXFLAGS
export HOME=$work GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@t

# The compiler: one line a run, "E" for the preprocessor alone, "S" for a
# compile for errors, then the file.
log=$work/compiles.log
cat >"$work/logcc" <<SH
#!/usr/bin/env bash
mode=C prev= src=
for a; do
  case \$a in
    -E) mode=E ;;
    -fsyntax-only) mode=S ;;
  esac
  [ "\$prev" != -c ] || src=\${a##*/}
  prev=\$a
done
echo "\$mode \$src" >>"$log"
exec "\$@"
SH
chmod +x "$work/logcc"

mkdir -p "$work/origin/src" "$work/origin/inc"
cd "$work/origin" || exit 1
git init -q -b main
cat >CMakeLists.txt <<CM
cmake_minimum_required(VERSION 3.25)
project(ownsteps CXX)
set(ZORV_CHECK_OWN_FILES CHANGED)
include($root/cmake/ZorvOwnFiles.cmake)
zorv_own_files_launcher(launcher inc)
add_library(own OBJECT src/a.cpp src/b.cpp src/c.cpp)
target_include_directories(own PRIVATE inc)
set_target_properties(own PROPERTIES CXX_COMPILER_LAUNCHER "\${launcher};$work/logcc")
CM
printf '#pragma once\ninline int A() { return 1; }\n' >inc/ha.h
printf '#pragma once\n#include <cstddef>\ninline int B() { return 2; }\n' >inc/hb.h
printf '#include "ha.h"\nint UseA() { return A(); }\n' >src/a.cpp
printf '#include "hb.h"\nstd::size_t UseB() { return B(); }\n' >src/b.cpp
printf 'int C() { return 3; }\n' >src/c.cpp
git add -A && git commit -q -m one
cd "$work" || exit 1
git clone -q "file://$work/origin" clone

failed=0
# build NAME DIR: configures DIR's new or kept build folder NAME and builds it
# (one job: the log's lines in order); its status.
build() {
  : >"$log"
  "$cmake" -S "$2" -B "$work/$1" -G Ninja -DCMAKE_CXX_COMPILER=c++ >"$work/$1.configure" 2>&1 || {
    echo "$1: does not configure:"
    cat "$work/$1.configure"
    failed=1
    return 1
  }
  ninja -C "$work/$1" -j1 >"$work/$1.out" 2>&1
}
# expect WHAT LINE...: the log holds the lines, sorted, and no other.
expect() {
  local what=$1 got want
  shift
  got=$(sort "$log")
  want=$(printf '%s\n' "$@" | grep -v '^$' | sort)
  if [ "$got" != "$want" ]; then
    echo "$what: the compiler ran"
    echo "${got:-  (never)}"
    echo "where it should have run"
    echo "${want:-  (never)}"
    failed=1
  fi
}
# edit FILE TEXT: appends the text, a second after the last build (the
# checks compare times).
edit() {
  sleep 1
  printf '%s\n' "$2" >>"$1"
}

build main clone/. || { echo "main: the build fails:"; cat "$work/main.out"; failed=1; }
expect "a new build folder of the main line" ""
build main clone/. && expect "the same folder, nothing changed" ""
edit clone/src/a.cpp "// edited"
build main clone/. || { echo "main: the build fails after an edit:"; cat "$work/main.out"; failed=1; }
expect "the folder, a file edited" "E a.cpp" "S a.cpp"
edit clone/inc/hb.h "// edited"
build main clone/. || { echo "main: the build fails after a header's edit:"; cat "$work/main.out"; failed=1; }
expect "the folder, a header edited" "E b.cpp" "S b.cpp" "E c.cpp"
# hb.h no longer brings std::size_t, which b.cpp uses.
sleep 1
printf '#pragma once\ninline int B() { return 2; }\n' >clone/inc/hb.h
if build main clone/.; then
  echo "the folder, a header no longer giving what a file uses: the build passes"
  failed=1
elif ! grep -q 'b\.cpp' "$work/main.out"; then
  echo "the folder, a header no longer giving what a file uses: the failure does not name the file:"
  cat "$work/main.out"
  failed=1
fi
expect "the folder, a header no longer giving what a file uses" "S b.cpp"
git -C clone checkout -q -- .

# Branches: a header changed, then a file alone.
git -C clone checkout -q -b header
printf '// changed\n' >>clone/inc/hb.h
git -C clone commit -q -am header
build header clone/. || { echo "header: the build fails:"; cat "$work/header.out"; failed=1; }
expect "a new build folder of a branch changing a header" "E a.cpp" "E b.cpp" "S b.cpp" "E c.cpp"
git -C clone checkout -q main
git -C clone checkout -q -b file
printf '// changed\n' >>clone/src/c.cpp
git -C clone commit -q -am file
build file clone/. || { echo "file: the build fails:"; cat "$work/file.out"; failed=1; }
expect "a new build folder of a branch changing a file" "S c.cpp"
exit "$failed"
