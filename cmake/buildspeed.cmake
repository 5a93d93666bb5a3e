# Shorter builds: sources compiled in batches, and precompiled headers. scripts/tidy.py still
# analyses each source file on its own.

# Compile each target's sources in batches, one compiler run per batch: most of a file's compile
# time goes to the headers, which a batch reads once. A batch is a file in the build folder that
# includes its sources by paths relative to itself (CMake's own unity build writes absolute paths,
# which keep the compiler cache from serving a clone in another folder). OFF makes a one-file edit
# rebuild that one file. A source that must stay alone sets SKIP_UNITY_BUILD_INCLUSION.
option(SOREL_UNITY_BUILD "Compile each target's sources in batches" ON)
# Eight per batch: the data store's 16 files took 24 s of compiler CPU time one by one, 15 s in
# batches of 4, 12 s of 8 and 11 s all together; 8 keeps two cores busy and an edit's rebuild
# short.
set(SOREL_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per batch")

function(sorel_batch_sources target)
  get_target_property(sources ${target} SOURCES)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}.batches)
  set(count 0)
  foreach(source IN LISTS sources)
    get_source_file_property(alone ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(source MATCHES "\\.cpp$" AND NOT alone)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                 OUTPUT_VARIABLE path)
      file(RELATIVE_PATH member ${folder} ${path})
      math(EXPR index "${count} / ${SOREL_UNITY_BATCH_SIZE}")
      string(APPEND batch_${index} "#include \"${member}\"\n")
      set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  # A batch file is rewritten only when its content changes, so an unchanged batch is not
  # compiled again.
  set(batches "")
  set(index 0)
  while(DEFINED batch_${index})
    file(CONFIGURE OUTPUT ${folder}/batch_${index}.cpp CONTENT "${batch_${index}}")
    list(APPEND batches ${folder}/batch_${index}.cpp)
    math(EXPR index "${index} + 1")
  endwhile()
  file(GLOB former ${folder}/batch_*.cpp)
  list(REMOVE_ITEM former ${batches})
  if(former)
    file(REMOVE ${former})
  endif()
  target_sources(${target} PRIVATE ${batches})
  # GCC takes an included source for a header and warns at a class deriving from a type of its
  # anonymous namespace (a test's fixture), which is harmless in a source file.
  set_source_files_properties(${batches} PROPERTIES
    COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# The standard and Qt headers nearly every file includes, compiled once per kind of target (core,
# widget, core_test, widget_test) by the first target of that kind and reused by the others
# (REUSE_FROM). GCC takes a precompiled header only with the flags it was made with; within a
# preset every target has the same (Qt makes programs and libraries alike -fPIC), and
# -Winvalid-pch with -Werror stops the build if that ever changes.
set(SOREL_CORE_HEADERS
    <algorithm> <functional> <memory> <optional> <vector>
    <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QRegularExpression>
    <QSet> <QSqlDatabase> <QSqlQuery> <QSqlRecord> <QString> <QStringList> <QVariant>)
set(SOREL_WIDGET_HEADERS
    ${SOREL_CORE_HEADERS}
    <QComboBox> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QPushButton> <QTableView>
    <QVBoxLayout> <QWidget>)
set(SOREL_WIDGET_TEST_HEADERS ${SOREL_WIDGET_HEADERS} <QtTest>)
set(SOREL_CORE_TEST_HEADERS ${SOREL_CORE_HEADERS} <QTemporaryDir> <gtest/gtest.h>)

# sorel_compile_fast(TARGET KIND): TARGET's sources in batches, with the precompiled headers of
# KIND. Called once TARGET has all its sources.
function(sorel_compile_fast target kind)
  if(SOREL_UNITY_BUILD)
    sorel_batch_sources(${target})
  endif()
  string(TOUPPER "SOREL_${kind}_HEADERS" headers)
  get_property(owner GLOBAL PROPERTY SOREL_PCH_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${${headers}})
    set_property(GLOBAL PROPERTY SOREL_PCH_${kind} ${target})
  endif()
endfunction()

# The compiler cache with precompiled headers: it cannot see whether __DATE__ or __TIME__ is used
# through one (the project uses neither), and a header made in this build is newer than the
# compilation that reads it (see ccache's manual, "Precompiled headers").
set(SOREL_CCACHE_SLOPPINESS pch_defines,time_macros,include_file_mtime,include_file_ctime)
