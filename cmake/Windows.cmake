# The Windows build's own parts: the tests run under wine (ctest label wine)
# in place of the Linux tests.
if(TORVA_TESTS)
  enable_testing()
  add_subdirectory(tests/host/windows)
endif()
