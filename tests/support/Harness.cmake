# The harness's helpers for tests that need a real X server and other X
# clients, and its tools for the tests and scripts that are not C++. This
# folder includes it; so does bench/ in a build without the test suite, as
# its X11 timings take their server and click points from the same tools.
set(harness ${CMAKE_CURRENT_LIST_DIR})
add_library(x_test_support STATIC ${harness}/Xvfb.cpp ${harness}/Process.cpp ${harness}/XInput.cpp
                                  ${harness}/AppProcess.cpp ${harness}/RoundTrip.cpp
                                  ${harness}/Clipboard.cpp ${harness}/Pixels.cpp)
target_include_directories(x_test_support PUBLIC ${harness})
target_link_libraries(x_test_support PUBLIC GTest::gtest X11::X11 X11::Xfixes)

# The table of expected values for tests that are not C++.
add_executable(expected_values ${harness}/ExpectedTool.cpp)

# The X side of this harness for tests that are not C++.
add_executable(x_test_tool ${harness}/XTestTool.cpp)
target_link_libraries(x_test_tool PRIVATE x_test_support)
