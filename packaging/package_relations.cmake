# Read by CPack before it makes the package (CPACK_PROJECT_CONFIG_FILE): the package's Depends,
# Recommends and Suggests, computed by dpkg-shlibdeps from the libraries each file links
# (DEMO_DEPENDS_FILES and the others come from package_files.cmake, written at configure time).
# dpkg-shlibdeps leaves out of Recommends and Suggests what Depends already holds.

if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

find_program(DEMO_SHLIBDEPS dpkg-shlibdeps REQUIRED)

# dpkg-shlibdeps wants the layout of a source package around it: an empty debian/control.
file(REMOVE_RECURSE ${DEMO_RELATIONS_WORK_DIR})
file(MAKE_DIRECTORY ${DEMO_RELATIONS_WORK_DIR}/debian)
file(WRITE ${DEMO_RELATIONS_WORK_DIR}/debian/control "")

set(arguments -O)
foreach(field Depends Recommends Suggests)
  string(TOUPPER ${field} upper)
  list(APPEND arguments -d${field})
  foreach(binary IN LISTS DEMO_${upper}_FILES)
    list(APPEND arguments -e${binary})
  endforeach()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${DEMO_SHLIBDEPS} ${arguments}
  WORKING_DIRECTORY ${DEMO_RELATIONS_WORK_DIR}
  OUTPUT_VARIABLE relations
  ERROR_VARIABLE complaints
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-shlibdeps could not compute the package's relations:\n${complaints}")
endif()

string(REPLACE "\n" ";" relations "${relations}")
foreach(line IN LISTS relations)
  if(line MATCHES "^shlibs:(Depends|Recommends|Suggests)=(.*)$")
    string(TOUPPER ${CMAKE_MATCH_1} upper)
    set(CPACK_DEBIAN_PACKAGE_${upper} "${CMAKE_MATCH_2}")
  endif()
endforeach()
if(NOT CPACK_DEBIAN_PACKAGE_DEPENDS MATCHES "libc6")
  message(FATAL_ERROR "dpkg-shlibdeps found no Depends: [${relations}] ${complaints}")
endif()
message(STATUS "Depends: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
message(STATUS "Recommends: ${CPACK_DEBIAN_PACKAGE_RECOMMENDS}")
message(STATUS "Suggests: ${CPACK_DEBIAN_PACKAGE_SUGGESTS}")
