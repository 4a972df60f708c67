# The Windows build's own parts: the tests run under wine (ctest label wine)
# in place of the Linux tests.
if(TORVA_TESTS)
  enable_testing()
  add_subdirectory(tests/host/windows)
endif()
# SETUP.EXE is the name as it stands, with no suffix added.
set_target_properties(setup PROPERTIES SUFFIX "")
