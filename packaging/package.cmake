# The Debian package, made by CPack from the install rules (scripts/package):
# build/tessolaverdine_VERSION_amd64.deb.
#
# Its relations are computed from the libraries the binaries link, by dpkg-shlibdeps, per file:
# the programs, the formula engine and the picture codecs make Depends; the window module's
# libraries (SDL2 and what it brings) make Recommends, the video modules' (FFmpeg for the MP4,
# libvpx for the WebM) Suggests, so that a terminal-only install stays small (a run that needs a module whose libraries are missing
# refuses in one line). CPack's own CPACK_DEBIAN_PACKAGE_SHLIBDEPS would put every file's
# libraries in Depends, so the computation runs in package_relations.cmake, which CPack reads
# before it packages, with the same tool and its -d field options as Debian's own helpers.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessolaverdine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tessolaverdine maintainers")
set(CPACK_PACKAGE_CONTACT "Tessolaverdine maintainers <maintainers@users.noreply.c-seed-33d1e385.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-running demonstrations of curve and direction-field plotters")
# The extended description, in lines of at most 79 characters as Debian wants them.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Two demonstration programs of a family of educational mathematics products,"
  "re-created for today's machines. Each plays a fixed script on an emulated PC"
  "with a CGA, EGA or Hercules adapter: panels of large advertising text, each"
  "followed by a live demonstration drawn with the product's own machinery."
  ""
  "lintarshow plots curves (rectangular, polar, parametric) and enlarges boxed"
  "regions of them; torvashow draws the slope field of dy/dx = sin(x + y) and"
  "traces flow curves through chosen points. Both draw formulas of your own,"
  "play in a window, in a terminal (kitty, sixel or block pictures) or in a"
  "web page, and record GIF, MP4 or WebM videos of a run.")
# Demonstrations of educational programs; not games (whose programs would go to /usr/games), though
# their manual pages are in section 6, that of demos.
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/build)
set(CPACK_OUTPUT_FILE_PREFIX "")
# Folders the system owns are not the package's own.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The changelog's version is the package's.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^tessolaverdine \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with '${changelog_head}': its first entry must be version ${PROJECT_VERSION}")
endif()

# What dpkg-shlibdeps looks at, field by field: the built files, as CPack installs them.
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/package_files.cmake CONTENT
"set(DEMO_DEPENDS_FILES \"$<TARGET_FILE:lintarshow>;$<TARGET_FILE:torvashow>;$<TARGET_FILE:formula_engine>;$<TARGET_FILE:picture_codecs>\")
set(DEMO_RECOMMENDS_FILES \"$<TARGET_FILE:window_presenter>\")
set(DEMO_SUGGESTS_FILES \"$<TARGET_FILE:mp4_stream>;$<TARGET_FILE:webm_stream>\")
set(DEMO_RELATIONS_WORK_DIR \"${CMAKE_CURRENT_BINARY_DIR}/relations\")
")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/package_config.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
  "include(${CMAKE_CURRENT_BINARY_DIR}/package_files.cmake)\ninclude(${CMAKE_CURRENT_LIST_DIR}/package_relations.cmake)\n")

include(CPack)
