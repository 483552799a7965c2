# Installation and Debian packaging.
#
#   cmake --install build/release --prefix /opt/varnel
#   (cd build/release && cpack -G DEB)
#
# Installs the two shared libraries with their sonames, the headers, a CMake
# package (find_package(varnel): varnel::varnel, varnel::varnelmem), pkg-config
# files, the varnel program with its man page, the default reader
# configuration and the bundled sample.
include(CMakePackageConfigHelpers)

set(VARNEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/varnel)

install(TARGETS varnel varnelmem EXPORT varnelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/varnel DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")

install(EXPORT varnelTargets NAMESPACE varnel:: DESTINATION ${VARNEL_CMAKE_DIR} FILE varnelTargets.cmake)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/varnelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/varnelConfig.cmake INSTALL_DESTINATION ${VARNEL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/varnelConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/varnelConfig.cmake ${PROJECT_BINARY_DIR}/varnelConfigVersion.cmake
  DESTINATION ${VARNEL_CMAKE_DIR})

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
  install(FILES ${PROJECT_BINARY_DIR}/${lib}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

if(TARGET varnel_cli)
  # The installed program finds libvarnel next to itself.
  file(RELATIVE_PATH VARNEL_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set_target_properties(varnel_cli PROPERTIES INSTALL_RPATH "$ORIGIN/${VARNEL_BIN_TO_LIB}")
  install(TARGETS varnel_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/cli/varnel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/cli/A2LReaderConfig.cfg DESTINATION ${CMAKE_INSTALL_DATADIR}/varnel)
install(FILES
  ${PROJECT_SOURCE_DIR}/examples/demo.a2l
  ${PROJECT_SOURCE_DIR}/examples/demo_measurements.a2l
  ${PROJECT_SOURCE_DIR}/examples/README.md
  ${PROJECT_SOURCE_DIR}/examples/host.cpp
  ${PROJECT_SOURCE_DIR}/examples/CMakeLists.txt
  DESTINATION ${CMAKE_INSTALL_DATADIR}/varnel/examples)

# Debian package: cpack -G DEB in the build directory.
set(CPACK_PACKAGE_NAME varnel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "varnel")
set(CPACK_PACKAGE_CONTACT "varnel maintainers <maintainers@varnel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader of ASAM MCD-2 MC (A2L) ECU description files")
set(CPACK_PACKAGE_DESCRIPTION
  "libvarnel.so.1 reads A2L files and answers measurement and calibration tools through a stable binary interface; libvarnelmem.so.1 gives hosts five memory functions. The package holds both libraries, their headers, CMake and pkg-config files, and the varnel command.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
