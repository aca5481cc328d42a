# The texts that name a version and keep their own history: the Debian
# changelog, the AppStream releases and the translations' header. Their
# newest entry must be the version of project(), from which the programs,
# the web page and the manual pages take theirs; a version raised in
# CMakeLists.txt alone fails here.
#   cmake -DVERSION=1.01 -DTREE=<source tree> -P version_test.cmake

# The first match of `pattern` in the file, its first group, or "(none)".
function(first_match file pattern out)
  file(STRINGS ${TREE}/${file} lines REGEX "${pattern}")
  set(found "(none)")
  if(lines)
    list(GET lines 0 line)
    string(REGEX MATCH "${pattern}" ignored "${line}")
    set(found "${CMAKE_MATCH_1}")
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# File, and the pattern whose first match holds the newest version there.
set(places
  "packaging/changelog" "^yamikaze \\(([^)]+)\\)"
  "packaging/invalid.yamikaze.yamikaze.metainfo.xml" "<release version=\"([^\"]+)\""
  "po/ja.po" "^\"Project-Id-Version: yamikaze ([^\\\\]+)\\\\n\"")

set(wrong "")
while(places)
  list(POP_FRONT places file pattern)
  first_match(${file} "${pattern}" found)
  if(NOT found STREQUAL VERSION)
    string(APPEND wrong "\n  ${file}: ${found}")
  endif()
endwhile()
# The public headers take the version from the build, never by hand.
foreach(header engine/include/yamikaze/yamikaze.h engine/include/yamikaze/engine.h)
  file(STRINGS ${TREE}/${header} by_hand REGEX "\"[0-9]+\\.[0-9]+\"")
  if(by_hand)
    string(APPEND wrong "\n  ${header} names a version by hand: ${by_hand}")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "the project's version is ${VERSION}, but:${wrong}")
endif()
message(STATUS "every text names version ${VERSION}")
