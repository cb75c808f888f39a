# Build speed: unity builds, shared precompiled headers, the gold linker.
#
# With KESTRANE_FAST_BUILD (ON unless a preset says otherwise) the suites, db
# and model are compiled in unity batches (several .cpp files as one unit),
# and the targets parse the system headers they use most (Qt, the standard
# library, GoogleTest) once, as a precompiled header built for all the
# targets of its kind. Both let a file
# lean on what another file included: the ci-asan preset builds with the
# option OFF, every file on its own, so that such a file fails there.
option(KESTRANE_FAST_BUILD "Unity builds and shared precompiled headers" ON)

# gold links the debug test programs in half the time of the default linker.
# Not for clang (the fuzz targets), whose sanitizer runtimes it warns about.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=gold KESTRANE_HAVE_GOLD)
  if(KESTRANE_HAVE_GOLD)
    add_link_options(-fuse-ld=gold)
  endif()
endif()

# kestrane_unity_build(<target> [<batch size>])
# Compiles the target's files in batches of <batch size> (8 unless given):
# file-local names (anonymous namespaces, static functions, file-scope
# aliases) must then differ between its files. GCC's warning of a class with
# a base in an anonymous namespace outside the main file is meant for headers;
# in a batch every .cpp but the first is such a file, so the warning is left
# to the build of each file on its own (ci-asan).
function(kestrane_unity_build target)
  if(NOT KESTRANE_FAST_BUILD)
    return()
  endif()
  set(batch 8)
  if(ARGC GREATER 1)
    set(batch ${ARGV1})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# The headers each kind of target precompiles; a kind's header is built once,
# by kestrane_pch_<kind>, and reused by every target of that kind (the
# compiler takes it only where the flags and macros match, which they do
# across the project: -Winvalid-pch tells otherwise).
set(KESTRANE_PCH_CORE <QString> <QStringList> <algorithm> <cstdint> <functional> <memory> <optional> <string>
                      <string_view> <utility> <vector>)
set(KESTRANE_PCH_WIDGETS ${KESTRANE_PCH_CORE} <QApplication> <QComboBox> <QDialog> <QKeyEvent> <QLabel> <QLineEdit>
                         <QListWidget> <QPainter> <QPushButton> <QWidget>)
set(KESTRANE_PCH_TESTS ${KESTRANE_PCH_WIDGETS} <gtest/gtest.h> <gmock/gmock.h> <QDir> <QProcess> <QTemporaryDir>)

# kestrane_precompiled_headers(<target> core|widgets|tests)
# core: Qt Core and the standard library; widgets: also Qt Widgets; tests:
# also GoogleTest and what the suites use of Qt Core. The target must link
# what its kind's headers come from.
function(kestrane_precompiled_headers target kind)
  if(NOT KESTRANE_FAST_BUILD)
    return()
  endif()
  set(producer kestrane_pch_${kind})
  if(NOT TARGET ${producer})
    string(TOUPPER "${kind}" upper)
    set(source "${PROJECT_BINARY_DIR}/pch/${kind}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled headers of the ${kind} targets.\n")
    add_library(${producer} OBJECT "${source}")
    if(kind STREQUAL "core")
      target_link_libraries(${producer} PRIVATE Qt6::Core)
    elseif(kind STREQUAL "widgets")
      target_link_libraries(${producer} PRIVATE Qt6::Widgets)
    elseif(kind STREQUAL "tests")
      target_link_libraries(${producer} PRIVATE Qt6::Widgets GTest::gtest GTest::gmock)
    else()
      message(FATAL_ERROR "kestrane_precompiled_headers: no kind ${kind}")
    endif()
    target_precompile_headers(${producer} PRIVATE ${KESTRANE_PCH_${upper}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${producer})
endfunction()
