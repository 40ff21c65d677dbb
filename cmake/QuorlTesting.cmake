# quorl_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per call, registered with CTest. Tests run in a
# scratch folder inside the build tree, so nothing they write lands in the source;
# a test that hangs is stopped, so that a run always ends. Every test links
# the GoogleTest form of the support code's SupportFailure.
function(quorl_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} quorl_support_gtest_failure quorl_build_options
                        GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
      QUORL_FIXTURE_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  set(work "${CMAKE_CURRENT_BINARY_DIR}/work/${name}")
  file(MAKE_DIRECTORY "${work}")
  gtest_discover_tests(${name} WORKING_DIRECTORY "${work}" DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 900)
endfunction()
