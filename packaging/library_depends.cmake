# Read by cpack as it starts (CPACK_PROJECT_CONFIG_FILE): libyamikaze1's
# Depends, from dpkg-shlibdeps on the library the build made, since CPack's own
# run of it would also give the package ldconfig scripts (packaging/CMakeLists.txt).
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_YAMIKAZE_LIBRARY)
  # dpkg-shlibdeps wants a debian/control to read, which may be empty.
  file(MAKE_DIRECTORY "${CPACK_YAMIKAZE_LIBRARY_WORK}/debian")
  file(WRITE "${CPACK_YAMIKAZE_LIBRARY_WORK}/debian/control" "")
  execute_process(COMMAND dpkg-shlibdeps -O "${CPACK_YAMIKAZE_LIBRARY}"
    WORKING_DIRECTORY "${CPACK_YAMIKAZE_LIBRARY_WORK}"
    RESULT_VARIABLE status OUTPUT_VARIABLE substitutions ERROR_VARIABLE complaint)
  if(NOT status EQUAL 0 OR NOT substitutions MATCHES "shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps did not give libyamikaze1's dependencies: ${complaint}")
  endif()
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
endif()
