# Installs the build into an empty folder, as the package does, and checks
# that every file of the package lands where the desktop and man look for it:
# a file moved in the source tree must not leave an install rule pointing at
# nothing (the package would fail to build, long after the move).
#   cmake -DBUILD_DIR=… -DPREFIX=… -P InstallCheck.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(expected share/applications/kestrane.desktop share/icons/hicolor/scalable/apps/kestrane.svg
             share/doc/kestrane/copyright share/doc/kestrane/changelog.gz)
foreach(program kestrane kestrane-createdb kestrane-import kestrane-export kestrane-migrate kestrane-journal)
  list(APPEND expected bin/${program} share/man/man1/${program}.1.gz share/man/fr/man1/${program}.1.gz)
endforeach()
set(missing "")
foreach(path IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${path}")
    list(APPEND missing ${path})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()

# The desktop entry starts what was installed and shows its icon.
file(STRINGS "${PREFIX}/share/applications/kestrane.desktop" entry)
foreach(line "Exec=kestrane" "Icon=kestrane")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
