# Installs the build into a scratch prefix and checks that every file a
# desktop needs stands where it looks for it:
#   cmake -DBUILD_DIR=... -DPREFIX=... -P install_test.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected
    bin/verbatel bin/verbatel-cli share/doc/Verbatel/readme.txt
    share/applications/verbatel.desktop share/icons/hicolor/scalable/apps/verbatel.svg
    share/mime/packages/verbatel.xml)
foreach(path IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
# The menu entry starts the installed program with the file and names the
# types the MIME file declares.
file(READ "${PREFIX}/share/applications/verbatel.desktop" entry)
file(READ "${PREFIX}/share/mime/packages/verbatel.xml" types)
if(NOT entry MATCHES "\nExec=verbatel %f\n")
  message(FATAL_ERROR "the desktop entry does not open a file with verbatel")
endif()
foreach(type application/x-generals-csf application/x-generals-str application/x-generals-big)
  if(NOT entry MATCHES "${type};" OR NOT types MATCHES "type=\"${type}\"")
    message(FATAL_ERROR "${type} is not declared in both the entry and the MIME file")
  endif()
endforeach()
find_program(validate desktop-file-validate)
if(validate)
  execute_process(COMMAND "${validate}" "${PREFIX}/share/applications/verbatel.desktop"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate refused the desktop entry")
  endif()
endif()
# The installed command line runs.
execute_process(COMMAND "${PREFIX}/bin/verbatel-cli" --help RESULT_VARIABLE result
                OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed verbatel-cli --help exited ${result}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
