# How the suite finds what it needs. A missing need stops the configure when
# REQUIRE_TESTS is on (`make test` installs everything first); otherwise the
# tests that need it are left out, and the configure says so.

# Reports that `need` is missing, for the tests that `what` names.
function(test_need_missing need what)
  if(REQUIRE_TESTS)
    message(FATAL_ERROR "${need} is missing: run `make test`, which installs it")
  endif()
  message(STATUS "${need} not found: ${what} are left out")
endfunction()

# Finds each program as TOOL_<name> (the name made a C identifier) and sets
# TEST_TOOLS_FOUND in the caller, false when any is missing.
function(find_test_tools what)
  set(TEST_TOOLS_FOUND TRUE PARENT_SCOPE)
  foreach(tool ${ARGN})
    string(MAKE_C_IDENTIFIER ${tool} var)
    find_program(TOOL_${var} ${tool})
    if(NOT TOOL_${var})
      test_need_missing(${tool} "${what}")
      set(TEST_TOOLS_FOUND FALSE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()
