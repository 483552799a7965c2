# The Debian packages, one per installation component (install.cmake):
#
#   libvarnel1     runtime  the shared libraries, shlibs, the ldconfig trigger
#   libvarnel-dev  dev      headers, .so links, CMake package, pkg-config files
#   varnel         program  the program, its man page, configuration, sample
#
# Each holds /usr/share/doc/<package>/copyright (machine-readable, the MIT
# licence of LICENSE) and changelog.Debian.gz; these are installed only for
# the packages (cpack installs each component by itself), not by a plain
# cmake --install. scripts/package.sh configures a build for /usr (so that
# the libraries go to the multiarch folder) and runs cpack -G DEB.
set(VARNEL_DEB_REVISION 1)
set(VARNEL_DEB_VERSION ${PROJECT_VERSION}-${VARNEL_DEB_REVISION})
set(VARNEL_DEB_DIR ${PROJECT_BINARY_DIR}/debian)

set(CPACK_PACKAGE_NAME varnel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "varnel")
set(CPACK_PACKAGE_CONTACT "varnel maintainers <maintainers@varnel.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev program)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE varnel)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VARNEL_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps finds libvarnel.so.1, which the program needs, in the build.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The binary interface only grows within soname 1.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libvarnel1)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/ldconfig_trigger_only.cmake)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "reader of ASAM MCD-2 MC (A2L) ECU descriptions
libvarnel.so.1 reads A2L files, the text in which an ECU describes its
measurement and calibration interface, and answers measurement and
calibration tools through a stable binary interface; libvarnelmem.so.1
gives hosts five memory functions.
.
This package holds the two shared libraries.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libvarnel-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libvarnel1 (= ${VARNEL_DEB_VERSION})")
set(CPACK_DEBIAN_DEV_DESCRIPTION "reader of ASAM MCD-2 MC (A2L) ECU descriptions - development files
libvarnel.so.1 reads A2L files, the text in which an ECU describes its
measurement and calibration interface, and answers measurement and
calibration tools through a stable binary interface.
.
This package holds the headers, the CMake package (find_package(varnel))
and the pkg-config files varnel.pc and varnelmem.pc.")

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME varnel)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "libvarnel1 (>= ${VARNEL_DEB_VERSION})")
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "shows and checks ASAM MCD-2 MC (A2L) ECU descriptions
varnel lists and shows the measurements, characteristics, conversions and
protocol settings (XCP, CCP) of an A2L file, as text or JSON, checks that
every reference of the file resolves, and writes reduced or scrambled copies.
.
This package holds the program with its man page, the default reader
configuration of the library and a sample ECU description.")

# The copyright file: the licence text of LICENSE as a DEP-5 paragraph.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE VARNEL_LICENSE_TEXT)
string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" VARNEL_LICENSE_TEXT "${VARNEL_LICENSE_TEXT}")
string(STRIP "${VARNEL_LICENSE_TEXT}" VARNEL_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" VARNEL_LICENSE_TEXT "${VARNEL_LICENSE_TEXT}")
string(REPLACE "\n" "\n " VARNEL_LICENSE_TEXT " ${VARNEL_LICENSE_TEXT}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${VARNEL_DEB_DIR}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${VARNEL_DEB_DIR}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${VARNEL_DEB_DIR}/changelog.Debian.gz
  COMMAND gzip -9nkf ${VARNEL_DEB_DIR}/changelog.Debian
  DEPENDS ${VARNEL_DEB_DIR}/changelog.Debian VERBATIM)
add_custom_target(varnel_deb_changelog ALL DEPENDS ${VARNEL_DEB_DIR}/changelog.Debian.gz)

foreach(component runtime dev program)
  string(TOUPPER ${component} COMPONENT)
  install(FILES ${VARNEL_DEB_DIR}/copyright ${VARNEL_DEB_DIR}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME}
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

include(CPack)
