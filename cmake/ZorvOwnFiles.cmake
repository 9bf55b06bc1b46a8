# The list of files that the own-file checks of a new build folder compile
# (cmake/ZorvArea.cmake): its own file, so that a test can drive it in a
# checkout of its own.
set(ZORV_CHECK_OWN_FILES_BASE "main;origin/main;origin/HEAD" CACHE STRING
    "The main line, the first of these refs that exists: a new build folder checks what changed since HEAD left it")

# zorv_own_files_changed(list): writes into the file list the files, one a
# line and absolute, that differ from the commit where HEAD left the main
# line (ZORV_CHECK_OWN_FILES_BASE), committed or not, new ones included;
# ALL alone when the precompiled header is among them. Without a main line
# (a clone of another branch alone, shallow or not; a ref that names the
# branch checked out, as origin/HEAD in a clone of a remote's own branch)
# the base is HEAD: what is not committed. Without a repository, none. Where no main line is
# known, the configure output says so in a line of its own.
function(zorv_own_files_changed list)
  set(text "")
  set(said "no repository: none")
  set(none "")
  find_package(Git QUIET)
  set(r 1)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --verify -q HEAD
                    RESULT_VARIABLE r OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # A tree without a repository of its own, inside another checkout (an
    # unpacked copy in a home folder kept in git): that one's files are none
    # of its own.
    if(r EQUAL 0)
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --show-toplevel
                      OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      file(REAL_PATH "${PROJECT_SOURCE_DIR}" source)
      if(top)
        file(REAL_PATH "${top}" top)
      endif()
      if(NOT top STREQUAL source)
        set(r 1)
      endif()
    endif()
  endif()
  if(r EQUAL 0)
    set(base ${head})
    set(from "HEAD")
    set(known "")
    set(own "")
    # A clone of the branch a remote has for its own: its origin/HEAD names
    # this branch, no main line.
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --abbrev-ref
                            --symbolic-full-name @{upstream}
                    OUTPUT_VARIABLE upstream OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    foreach(ref ${ZORV_CHECK_OWN_FILES_BASE})
      if(upstream AND NOT ref STREQUAL upstream)
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --abbrev-ref
                                --symbolic-full-name ${ref}
                        OUTPUT_VARIABLE target OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(target STREQUAL upstream)
          set(own "${ref}")
          continue()
        endif()
      endif()
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} merge-base HEAD ${ref}
                      RESULT_VARIABLE r OUTPUT_VARIABLE b OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(r EQUAL 0 AND b)
        set(base ${b})
        set(from "where HEAD left ${ref}")
        break()
      endif()
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --verify -q ${ref}^{commit}
                      RESULT_VARIABLE r OUTPUT_QUIET ERROR_QUIET)
      if(r EQUAL 0 AND NOT known)
        set(known ${ref})
      endif()
    endforeach()
    if(from STREQUAL "HEAD")
      set(refs ${ZORV_CHECK_OWN_FILES_BASE})
      if(own)
        list(REMOVE_ITEM refs ${own})
      endif()
      string(REPLACE ";" ", " refs "${refs}")
      if(known)
        set(why "${known} is here, but where HEAD left it is not: a shallow clone")
      else()
        set(why "none of ${refs} in this clone")
      endif()
      if(own)
        string(APPEND why "; ${own} names this branch itself, ${upstream}")
      endif()
      set(none "(${why}): a new build folder compiles on its own only the files that read a file not committed")
    endif()
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} diff --name-only ${base} --
                    OUTPUT_VARIABLE diffed ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} ls-files --others --exclude-standard
                    OUTPUT_VARIABLE added ERROR_QUIET)
    string(REPLACE "\n" ";" files "${diffed}${added}")
    set(n 0)
    foreach(f ${files})
      if(f STREQUAL "cmake/zorv_pch.h")
        set(text "ALL\n")
        set(n "all, the precompiled header among them")
        break()
      endif()
      string(APPEND text "${PROJECT_SOURCE_DIR}/${f}\n")
      math(EXPR n "${n} + 1")
    endforeach()
    string(SUBSTRING ${base} 0 10 short)
    set(said "changed since ${short} (${from}): ${n}")
    if(none)
      string(APPEND none " (${n}), and only preprocesses the others; -DZORV_CHECK_OWN_FILES_BASE= names the main line")
    endif()
  else()
    set(none "(no git repository, or no git, here): a new build folder compiles none on its own, it only preprocesses them")
  endif()
  file(WRITE ${list} "${text}")
  if(none)
    message(NOTICE "Own-file checks: no main line known ${none}; -DZORV_CHECK_OWN_FILES=ALL compiles every file")
  else()
    message(STATUS "Own-file checks in a new build folder: the files that read a file ${said}")
  endif()
endfunction()

# zorv_own_files_launcher(var dir...): the compiler launcher of the own-file
# checks (cmake/syntax_only.sh and its list) in var, for
# ZORV_CHECK_OWN_FILES (CHANGED or ALL). Writes the list of the files
# changed (CHANGED) and, beside it, the headers of the project's folders
# named, in depfile form: what a check that runs nothing names for its
# dependencies, so that ninja starts it again when one of them changes. A compile reads
# headers only (no file includes a .cpp): where no header changed since the
# main line, a new build folder's check of a file not changed runs nothing;
# where one did, that list is left empty and the check runs the
# preprocessor to learn whether the file reads it. Both lists are rewritten
# by every configure; the launcher stays as it was before the headers'
# list, so that no check starts again for it, in a new build folder or an
# old one.
function(zorv_own_files_launcher var)
  set(changed ALL)
  set(headers ${CMAKE_BINARY_DIR}/own-files-headers.d)
  set(read FALSE)
  if(ZORV_CHECK_OWN_FILES STREQUAL "CHANGED")
    set(read TRUE)
    set(changed ${CMAKE_BINARY_DIR}/own-files-changed.txt)
    zorv_own_files_changed(${changed})
    file(STRINGS ${changed} files)
    foreach(f ${files})
      if(f STREQUAL "ALL" OR f MATCHES "\\.(h|hh|hpp|hxx|inc|inl|ipp|tcc|def)$")
        set(read FALSE)
        break()
      endif()
    endforeach()
  endif()
  set(text "")
  if(read)
    set(globs)
    foreach(d ${ARGN})
      foreach(e h hh hpp hxx inc inl ipp tcc def)
        list(APPEND globs ${PROJECT_SOURCE_DIR}/${d}/*.${e})
      endforeach()
    endforeach()
    file(GLOB_RECURSE found LIST_DIRECTORIES false ${globs})
    list(SORT found)
    foreach(f ${found})
      string(REPLACE "$" "$$" f "${f}")
      string(REPLACE " " "\\ " f "${f}")
      string(REPLACE "#" "\\#" f "${f}")
      string(APPEND text " \\\n  ${f}")
    endforeach()
  endif()
  file(WRITE ${headers} "${text}")
  set(${var} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/syntax_only.sh ${changed} PARENT_SCOPE)
endfunction()
