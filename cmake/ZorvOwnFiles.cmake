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
