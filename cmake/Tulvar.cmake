# One place for the language standard, warnings and Qt definitions of every target.
function(tulvar_apply_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_definitions(${target} PRIVATE
    QT_NO_KEYWORDS
    QT_NO_CAST_TO_ASCII
    QT_USE_QSTRINGBUILDER
    QT_NO_URL_CAST_FROM_STRING
    # Nothing that the oldest Qt the build accepts (find_package at the top) already deprecates.
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(TULVAR_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  endif()
endfunction()

# tulvar_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library per folder; the folder's parent is the include root, so
# sources include "platform/db/Connection.h" style paths.
function(tulvar_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  tulvar_apply_defaults(${name})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# tulvar_test(<name> SOURCES ... LIBS ... [DATABASE])
# A QtTest executable registered with ctest. DATABASE tests wait for the
# template database fixture and get their own database cloned from it.
function(tulvar_test name)
  cmake_parse_arguments(ARG "DATABASE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tulvar_apply_defaults(${name})
  target_link_libraries(${name} PRIVATE tulvar_test_support Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 600)
  if(ARG_DATABASE)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED tulvar_template)
  endif()
endfunction()

# tulvar_folder_library(<name> [EXCLUDE file...] [INCLUDE_GLOB pattern...] PUBLIC_LIBS ... PRIVATE_LIBS ...)
# The folder's library from every .cpp in it (or those matching INCLUDE_GLOB), so adding a
# screen's source pair needs no edit here.
function(tulvar_folder_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;INCLUDE_GLOB;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(ARG_INCLUDE_GLOB)
    set(patterns ${ARG_INCLUDE_GLOB})
  else()
    set(patterns "*.cpp")
  endif()
  set(globs)
  foreach(p IN LISTS patterns)
    list(APPEND globs "${CMAKE_CURRENT_SOURCE_DIR}/${p}")
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  foreach(x IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${x}")
  endforeach()
  # The headers that go with the chosen sources only: a header of another library of the same
  # folder would bring its moc code, and with it references to that library, into this one.
  set(hglobs)
  foreach(p IN LISTS patterns)
    string(REGEX REPLACE "\\.cpp$" ".h" hp "${p}")
    list(APPEND hglobs "${CMAKE_CURRENT_SOURCE_DIR}/${hp}")
  endforeach()
  file(GLOB headers CONFIGURE_DEPENDS ${hglobs})
  tulvar_library(${name} SOURCES ${sources} ${headers}
    PUBLIC_LIBS ${ARG_PUBLIC_LIBS} PRIVATE_LIBS ${ARG_PRIVATE_LIBS})
endfunction()

# tulvar_test_folder(LIBS ...): one test per tst_*.cpp of the folder, each linked to LIBS and
# able to use the template database.
function(tulvar_test_folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
  foreach(t IN LISTS tests)
    get_filename_component(n "${t}" NAME_WE)
    tulvar_test(${n} SOURCES "${t}" LIBS ${ARG_LIBS} DATABASE)
  endforeach()
endfunction()
