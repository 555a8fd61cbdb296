# Every target compiles its sources in batches of eight, each batch one translation unit (a
# unity build): the shared headers (the standard library, Qt, JSON, Google Test) are parsed once
# per batch instead of once per file, which takes a fraction of the time.
set(CMAKE_UNITY_BUILD ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)

# A source that includes Xlib or GLib headers is compiled on its own: their macros (None, Status,
# Bool; GLib's "signals") would rename the code of the files batched after it.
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
      file(STRINGS ${source} system_headers
           REGEX "#include [<\"](X11/|glib|gio/|atspi/|libsecret/|linux/X11Connection\\.h)")
      if(system_headers)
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
