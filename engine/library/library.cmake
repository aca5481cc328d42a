# The engine for other programs, included from engine/CMakeLists.txt so that
# it compiles the engine's own sources with the same settings:
#   yamikaze_c          the C interface (yamikaze/yamikaze.h) over the static
#                       engine, for the npm package's WebAssembly;
#   yamikaze_shared     libyamikaze.so.1: the engine and the C interface with
#                       only engine.h and yamikaze.h exported, installed with
#                       its headers, yamikaze.pc and the CMake package
#                       Yamikaze (Yamikaze::engine).
# The project's own programs keep linking the static engine.
set(library_dir ${CMAKE_CURRENT_SOURCE_DIR}/library)
set(c_interface_sources ${library_dir}/c_interface.cpp ${library_dir}/bulk_utf8.cpp)

add_library(yamikaze_c STATIC ${c_interface_sources})
target_link_libraries(yamikaze_c PUBLIC yamikaze_engine PRIVATE yamikaze_codec yamikaze_version)

if(EMSCRIPTEN)
  return()
endif()

# Every source of the static engine, whatever it holds.
get_target_property(engine_sources yamikaze_engine SOURCES)
add_library(yamikaze_shared SHARED ${engine_sources} ${c_interface_sources})
target_include_directories(yamikaze_shared
  PUBLIC  $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
          $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
  PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(yamikaze_shared PRIVATE yamikaze_engine_tables yamikaze_codec yamikaze_version)
target_link_options(yamikaze_shared PRIVATE -Wl,--version-script=${library_dir}/libyamikaze.map)
# Every symbol resolved at link time; clang leaves the sanitizers' runtime
# out of shared libraries, to come from the program.
if(NOT YAMIKAZE_SANITIZE)
  target_link_options(yamikaze_shared PRIVATE -Wl,--no-undefined)
endif()
set_target_properties(yamikaze_shared PROPERTIES
  OUTPUT_NAME yamikaze
  VERSION ${PROJECT_VERSION}
  SOVERSION 1
  EXPORT_NAME engine
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  LINK_DEPENDS ${library_dir}/libyamikaze.map)

# The library in libyamikaze1; everything to build against it in libyamikaze-dev.
install(TARGETS yamikaze_shared EXPORT YamikazeTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_SKIP)
install(TARGETS yamikaze_shared
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development NAMELINK_ONLY)
install(FILES
  ${CMAKE_CURRENT_SOURCE_DIR}/include/yamikaze/engine.h
  ${CMAKE_CURRENT_SOURCE_DIR}/include/yamikaze/export.h
  ${CMAKE_CURRENT_SOURCE_DIR}/include/yamikaze/yamikaze.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/yamikaze COMPONENT development)
configure_file(${library_dir}/yamikaze.pc.in ${CMAKE_CURRENT_BINARY_DIR}/yamikaze.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/yamikaze.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

include(CMakePackageConfigHelpers)
set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Yamikaze)
install(EXPORT YamikazeTargets NAMESPACE Yamikaze:: DESTINATION ${cmake_dir} COMPONENT development)
configure_file(${library_dir}/YamikazeConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/YamikazeConfig.cmake COPYONLY)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/YamikazeConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/YamikazeConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/YamikazeConfigVersion.cmake
  DESTINATION ${cmake_dir} COMPONENT development)
