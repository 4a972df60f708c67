# The Windows build's own parts: the tests run under wine (ctest label wine)
# in place of the Linux tests.
if(TORVA_TESTS)
  enable_testing()
  add_subdirectory(tests/fronts/windows)
endif()
# SETUP.EXE is the name as it stands, with no suffix added.
set_target_properties(setup PROPERTIES SUFFIX "")

# The zip: the three programs, stripped, and a short README with Windows line
# ends. cmake --build <dir> --target windows_zip
set(TORVA_ZIP ${CMAKE_BINARY_DIR}/torvadesk-${PROJECT_VERSION}-windows.zip)
set(TORVA_ZIP_DIR ${CMAKE_BINARY_DIR}/zip/torvadesk-${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/docs/windows-readme.txt ${TORVA_ZIP_DIR}/README.txt NEWLINE_STYLE CRLF)
add_custom_command(OUTPUT ${TORVA_ZIP}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:torvadesk> $<TARGET_FILE:setup> $<TARGET_FILE:demo> ${TORVA_ZIP_DIR}
  COMMAND ${CMAKE_STRIP} ${TORVA_ZIP_DIR}/torvadesk.exe ${TORVA_ZIP_DIR}/SETUP.EXE ${TORVA_ZIP_DIR}/demo.exe
  COMMAND ${CMAKE_COMMAND} -E tar cf ${TORVA_ZIP} --format=zip torvadesk-${PROJECT_VERSION}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/zip
  DEPENDS torvadesk setup demo ${TORVA_ZIP_DIR}/README.txt
  COMMENT "Packing ${TORVA_ZIP}")
add_custom_target(windows_zip DEPENDS ${TORVA_ZIP})
