# Installation, in three components (the three Debian packages, see
# debian.cmake):
#
#   runtime  the two shared libraries with their sonames
#   dev      the headers, the .so links, a CMake package (find_package(varnel):
#            varnel::varnel, varnel::varnelmem) and pkg-config files
#   program  the varnel program with its man page, the default reader
#            configuration and the bundled sample
#
#   cmake --install build/release --prefix /opt/varnel
include(CMakePackageConfigHelpers)

set(VARNEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/varnel)

install(TARGETS varnel varnelmem EXPORT varnelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/varnel DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT dev FILES_MATCHING PATTERN "*.h")

install(EXPORT varnelTargets NAMESPACE varnel:: DESTINATION ${VARNEL_CMAKE_DIR} FILE varnelTargets.cmake
  COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/varnelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/varnelConfig.cmake INSTALL_DESTINATION ${VARNEL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/varnelConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/varnelConfig.cmake ${PROJECT_BINARY_DIR}/varnelConfigVersion.cmake
  DESTINATION ${VARNEL_CMAKE_DIR} COMPONENT dev)

# pkg-config files that find the prefix relative to themselves, so that an
# installation can be moved (or installed with a --prefix given later).
file(RELATIVE_PATH VARNEL_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
foreach(lib varnel varnelmem)
  set(VARNEL_PC_NAME ${lib})
  if(lib STREQUAL "varnel")
    set(VARNEL_PC_DESCRIPTION "Reader of ASAM MCD-2 MC (A2L) files")
  else()
    set(VARNEL_PC_DESCRIPTION "Memory functions for hosts of varnel")
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/varnel.pc.in ${PROJECT_BINARY_DIR}/${lib}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${lib}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
endforeach()

if(TARGET varnel_cli)
  # Installed elsewhere than in the loader's folders, the program finds
  # libvarnel next to itself (in /usr it needs, and may have, no search path).
  if(NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
    file(RELATIVE_PATH VARNEL_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
    set_target_properties(varnel_cli PROPERTIES INSTALL_RPATH "$ORIGIN/${VARNEL_BIN_TO_LIB}")
  endif()
  install(TARGETS varnel_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
  # The man page compressed, as man expects it.
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/varnel.1.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/cli/varnel.1 ${PROJECT_BINARY_DIR}/varnel.1
    COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/varnel.1
    DEPENDS ${PROJECT_SOURCE_DIR}/cli/varnel.1 VERBATIM)
  add_custom_target(varnel_man ALL DEPENDS ${PROJECT_BINARY_DIR}/varnel.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/varnel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/cli/A2LReaderConfig.cfg DESTINATION ${CMAKE_INSTALL_DATADIR}/varnel
  COMPONENT program)
install(FILES
  ${PROJECT_SOURCE_DIR}/examples/demo.a2l
  ${PROJECT_SOURCE_DIR}/examples/demo_measurements.a2l
  ${PROJECT_SOURCE_DIR}/examples/README.md
  ${PROJECT_SOURCE_DIR}/examples/host.cpp
  ${PROJECT_SOURCE_DIR}/examples/demo_ecu.c
  ${PROJECT_SOURCE_DIR}/examples/CMakeLists.txt
  DESTINATION ${CMAKE_INSTALL_DATADIR}/varnel/examples COMPONENT program)

include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
