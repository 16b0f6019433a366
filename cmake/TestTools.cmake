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

# Like find_test_tools, for tools whose packages (PACKAGES) not every Debian
# release has: Wine, which testing can be without. Where the release lacks
# one of them (scripts/install-deps.sh, which `make test` installs with, asks
# apt), the tests are left out whatever REQUIRE_TESTS says, the configure
# warns, and a test `<name>_left_out` says so among ctest's skipped tests;
# otherwise a missing tool counts as test_need_missing says.
function(find_release_test_tools name what)
  cmake_parse_arguments(arg "" "" "PACKAGES;TOOLS" ${ARGN})
  set(TEST_TOOLS_FOUND TRUE PARENT_SCOPE)
  foreach(tool ${arg_TOOLS})
    string(MAKE_C_IDENTIFIER ${tool} var)
    find_program(TOOL_${var} ${tool})
    if(NOT TOOL_${var})
      set(TEST_TOOLS_FOUND FALSE PARENT_SCOPE)
      set(lacked "")
      foreach(package ${arg_PACKAGES})
        execute_process(COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/install-deps.sh --lacks ${package}
                        RESULT_VARIABLE has OUTPUT_QUIET ERROR_QUIET)
        if(has EQUAL 0)
          list(APPEND lacked ${package})
        endif()
      endforeach()
      if(NOT lacked)
        test_need_missing(${tool} "${what}")
        return()
      endif()
      set(release "This system")
      if(EXISTS /etc/os-release)
        file(STRINGS /etc/os-release release REGEX "^PRETTY_NAME=")
        string(REGEX REPLACE "^PRETTY_NAME=\"?([^\"]*)\"?$" "\\1" release "${release}")
      endif()
      list(JOIN lacked " or " lacked)
      set(why "${release} has no package ${lacked}: ${what} are left out")
      message(WARNING "${why}")
      add_test(NAME ${name}_left_out COMMAND sh -c "echo \"$1\"; exit 77" sh "${why}")
      set_tests_properties(${name}_left_out PROPERTIES SKIP_RETURN_CODE 77)
      return()
    endif()
  endforeach()
endfunction()

# The targets defined in the folder `dir` and the folders below it, in `out`.
function(collect_build_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    collect_build_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Each test of the calling folder that has a time limit and no cost of its own
# costs its limit, as each window test does (add_window_test): in a fresh
# tree, with no times of an earlier run to go by, CTest then starts the tests
# that may take longest first, and a long one does not end the run alone.
function(tests_cost_their_limits)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} TIMEOUT limit)
    get_test_property(${test} COST cost)
    if(limit AND NOT cost)
      set_tests_properties(${test} PROPERTIES COST ${limit})
    endif()
  endforeach()
endfunction()
