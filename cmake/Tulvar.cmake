# The build's footprint, decided once for every target: the linker, the job pools and the debug
# information.

# The fastest linker installed (mold, else lld, else the compiler's default). Links of the test
# programs are most of a warm build's time.
function(tulvar_choose_linker)
  if(NOT TULVAR_FAST_LINKER OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
  endif()
  include(CheckLinkerFlag)
  foreach(l mold lld)
    find_program(TULVAR_LINKER_${l} NAMES ld.${l} ${l})
    if(TULVAR_LINKER_${l})
      check_linker_flag(CXX "-fuse-ld=${l}" TULVAR_HAS_LINKER_${l})
      if(TULVAR_HAS_LINKER_${l})
        add_link_options("-fuse-ld=${l}")
        message(STATUS "Linker: ${l}")
        return()
      endif()
    endif()
  endforeach()
endfunction()

# Ninja pools sized from the machine's memory, whatever -j says: about 0.6 GB per compile of this
# code and up to 2 GB for a link, so a build on a loaded or small machine is slowed instead of
# killed. Never more of either than there are cores.
function(tulvar_job_pools)
  cmake_host_system_information(RESULT mem_mb QUERY TOTAL_PHYSICAL_MEMORY)
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  math(EXPR links "${mem_mb} / 2048")
  math(EXPR compiles "${mem_mb} / 640")
  foreach(v links compiles)
    if(${v} GREATER cores)
      set(${v} ${cores})
    endif()
    if(${v} LESS 1)
      set(${v} 1)
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY JOB_POOLS tulvar_link=${links} tulvar_compile=${compiles})
  set(CMAKE_JOB_POOL_LINK tulvar_link PARENT_SCOPE)
  set(CMAKE_JOB_POOL_COMPILE tulvar_compile PARENT_SCOPE)
  message(STATUS "Job pools: ${compiles} compiles, ${links} links at once (${mem_mb} MB, ${cores} cores)")
endfunction()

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

# tulvar_library_headers(): in the test builds (plain and sanitized), the Qt and standard headers
# that most sources of the folders include, parsed once into one precompiled header (target
# tulvar_library_headers) that every library and every benchmark reuses: parsing them again took
# half of a plain compile and a third of a sanitized one. The program's own build compiles every
# library source without it, so a source that forgets an include fails there.
# Its macros are those of Qt's core alone, which every library has, and its headers read none of
# the other modules' macros; a compile whose options differ from the header's fails
# (-Winvalid-pch with -Werror) instead of parsing the headers again unseen.
function(tulvar_library_headers)
  if(NOT TULVAR_TEST_PCH OR NOT TULVAR_BUILD_TESTS OR NOT TULVAR_SHARED_LIBS
     OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  tulvar_header_target(tulvar_library_headers
    <QWidget> <QDialog> <QPushButton> <QLineEdit> <QLabel> <QComboBox> <QTableView> <QHeaderView>
    <QGroupBox> <QBoxLayout> <QGridLayout> <QKeyEvent> <QAbstractTableModel> <QDateTime> <QMap>
    <QHash> <QSet> <QVariant> <QStringList> <QByteArray> <QString> <QObject> <QPointer> <QTimer>
    <QFile> <QFileInfo> <QDir>
    <memory> <vector> <optional> <functional> <map> <variant> <string> <chrono> <algorithm>)
  # Position-independent, as the shared libraries are (Qt asks it of the programs too).
  set_target_properties(tulvar_library_headers PROPERTIES POSITION_INDEPENDENT_CODE ON)
  tulvar_apply_defaults(tulvar_library_headers)
  target_link_libraries(tulvar_library_headers PRIVATE Qt6::Core)
  target_include_directories(tulvar_library_headers PRIVATE
    $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
endfunction()

# tulvar_header_target(<name> <header>...): an object target that only compiles the precompiled
# header of those headers, for other targets to reuse. Its .gch is compiled through the compiler
# cache, and cmake/gch-sum writes the digest beside it that the cache hashes instead of the .gch's
# bytes, which carry the checkout's paths.
function(tulvar_header_target name)
  set(src "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
  if(NOT EXISTS "${src}")
    file(WRITE "${src}" "// A precompiled header is built with this empty source.\n")
  endif()
  add_library(${name} OBJECT "${src}")
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  target_precompile_headers(${name} PRIVATE ${ARGN})
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    set_target_properties(${name} PROPERTIES
      CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/gch-sum;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
endfunction()

# The target (a library or a benchmark) compiles over the libraries' header when this build has it.
function(tulvar_use_library_headers target)
  if(TARGET tulvar_library_headers)
    target_precompile_headers(${target} REUSE_FROM tulvar_library_headers)
  endif()
endfunction()

# tulvar_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A library per folder; the folder's parent is the include root, so sources include
# "platform/db/Connection.h" style paths. Static for the program a store runs; shared in the
# test and sanitized builds (TULVAR_SHARED_LIBS), so that each of the two hundred test programs
# holds only its own code instead of a copy of the whole program. A shared library must name
# every library it uses: a symbol left undefined fails its own link, not a test's start.
function(tulvar_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(TULVAR_SHARED_LIBS)
    add_library(${name} SHARED ${ARG_SOURCES})
    target_link_options(${name} PRIVATE "LINKER:--no-undefined")
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  tulvar_apply_defaults(${name})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  tulvar_use_library_headers(${name})
endfunction()

# tulvar_test_headers(): the Qt and standard headers that most test programs include, parsed
# once per build into one precompiled header (target tulvar_test_headers) that every test
# program reuses: parsing them again took half of each test program's compile. GCC only.
# A precompiled header is used only by compiles with the same macros as its own, so the test
# programs drop the two folder macros of Qt's test library (no test looks its data up by folder)
# and the header holds nothing that reads the macros of the Qt modules only some tests link.
function(tulvar_test_headers)
  if(NOT TULVAR_TEST_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  tulvar_header_target(tulvar_test_headers
    <QTest> <QApplication> <QWidget> <QMainWindow> <QDialog> <QPushButton> <QLineEdit> <QLabel>
    <QComboBox> <QTableView> <QMdiArea> <QMdiSubWindow> <QMenuBar> <QAction> <QTabWidget>
    <QClipboard> <QImage> <QColor> <QFont> <QAbstractTableModel> <QTemporaryDir> <QFile> <QDir>
    <QTimer> <QPointer> <QMap> <QHash> <QSet> <QVariantMap> <QDateTime> <QRectF> <QString>
    <QStringList> <QByteArray>
    <memory> <vector> <optional> <functional> <map> <variant> <string> <chrono> <algorithm>)
  tulvar_test_flags(tulvar_test_headers)
  target_link_libraries(tulvar_test_headers PRIVATE Qt6::Test Qt6::Widgets)
endfunction()

function(tulvar_use_test_headers target)
  if(TARGET tulvar_test_headers)
    target_precompile_headers(${target} REUSE_FROM tulvar_test_headers)
    # The moc code of a test's own headers includes them itself; loading the header for the
    # empty file most tests have would cost a second each.
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# The options of a test program's own code, the same for its precompiled header.
function(tulvar_test_flags target)
  tulvar_apply_defaults(${target})
  # A test's own code unoptimised: it runs once per test run, and compiling two hundred test
  # programs at -O2 took a third longer. The code under test keeps its build's optimisation.
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -O0 -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  endif()
  # Under the sanitizers a test's own code is checked by AddressSanitizer alone; the program's code
  # keeps UBSan as well. Instrumenting the test programs for both doubled their compile, the
  # second cost of a build from an empty cache after the libraries.
  if(TULVAR_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
endfunction()

# tulvar_own_moc(<target>): moc reads the target's sources without the include path. Following
# every include through Qt's headers cost moc about half a second per test program, the largest
# part of a build whose objects all come from the compiler cache (moc's output is never cached),
# and what it writes for a test's class is the same without them: the headers only tell it
# whether a slot's pointer argument is a QObject, so a test's helpers with arguments stay out of
# its slot sections. Only for the test programs and benchmarks; the libraries keep the full moc.
function(tulvar_own_moc target)
  if(NOT TARGET Qt6::moc)
    return()
  endif()
  set(wrapper "${CMAKE_BINARY_DIR}/moc-own-file")
  get_target_property(moc Qt6::moc IMPORTED_LOCATION)
  # Written only when it differs: automoc runs again for every target when moc looks newer.
  file(CONFIGURE OUTPUT "${wrapper}" @ONLY CONTENT [=[#!/bin/sh
# moc without the include path (cmake/Tulvar.cmake, tulvar_own_moc).
for a do
  shift
  case $a in -I*) ;; *) set -- "$@" "$a" ;; esac
done
exec "@moc@" "$@"
]=])
  file(CHMOD "${wrapper}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
  set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${wrapper}")
endfunction()

# tulvar_test(<name> SOURCES ... LIBS ... [DATABASE])
# A QtTest executable registered with ctest. DATABASE tests wait for the
# template database fixture and get their own database cloned from it.
function(tulvar_test name)
  cmake_parse_arguments(ARG "DATABASE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tulvar_test_flags(${name})
  target_link_libraries(${name} PRIVATE tulvar_test_support Qt6::Test ${ARG_LIBS})
  tulvar_use_test_headers(${name})
  tulvar_own_moc(${name})
  add_test(NAME ${name} COMMAND ${name})
  add_dependencies(tulvar_tests ${name})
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
