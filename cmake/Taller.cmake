# Shared build helpers.

# Warnings every target of ours is built with.
function(taller_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
  if(TALLER_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A program delivered in the run folder.
function(taller_program target)
  taller_warnings(${target})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TALLER_RUN_DIR})
endfunction()

# A QtTest program registered with CTest; it runs with the offscreen platform,
# or, with WINDOW_MANAGER, on an X display of its own under a real window
# manager (tests/support/with-window-manager.sh), where windows have frames.
function(taller_test name)
  cmake_parse_arguments(T "WINDOW_MANAGER" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  taller_warnings(${name})
  target_link_libraries(${name} PRIVATE Qt6::Test testsupport ${T_LIBS})
  if(T_WINDOW_MANAGER)
    add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/with-window-manager.sh $<TARGET_FILE:${name}>)
    set(platform xcb)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set(platform offscreen)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform};TALLER_RUN_DIR=${TALLER_RUN_DIR}"
                                          TIMEOUT 300)
endfunction()
