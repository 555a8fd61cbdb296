# Every target compiles its sources in batches of eight, each batch one translation unit (a
# unity build): the shared headers (the standard library, Qt, JSON, Google Test) are parsed once
# per batch instead of once per file, which takes a fraction of the time.
set(CMAKE_UNITY_BUILD ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
# In a batch each source is an included file, for which GCC reports every use of a type from the
# file's own anonymous namespace (a test fixture, say) as if it came from a shared header.
add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)

# A source that includes Xlib or GLib headers, directly or through the desktop layer's headers, is
# compiled on its own, as is every test that talks to the X server: their macros (None, Status,
# Bool; GLib's "signals") would rename the code of the files batched after it.
set(DOVREN_APART_INCLUDES "#include [<\"](X11/|glib|gio/|atspi/|libsecret/|linux/(X11|Atspi|desktop_))")
function(dovren_unity_apart_in directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
      if(NOT source MATCHES "\\.cpp$" OR NOT EXISTS ${source})
        continue()
      endif()
      file(STRINGS ${source} system_headers REGEX "${DOVREN_APART_INCLUDES}")
      if(system_headers OR source MATCHES "_x11_test\\.cpp$")
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    dovren_unity_apart_in(${subdirectory})
  endforeach()
endfunction()
