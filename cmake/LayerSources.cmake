# Collects the sources of one layer folder. Platform-specific files carry a
# suffix (_posix, _win); only the ones for this platform are taken.
function(velkaro_layer_sources out_var dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(result)
  foreach(f IN LISTS all)
    if(WIN32 AND f MATCHES "_posix\\.cpp$")
      continue()
    endif()
    if(NOT WIN32 AND f MATCHES "_win\\.cpp$")
      continue()
    endif()
    list(APPEND result ${f})
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# One static library per layer, built from every source in its folder.
function(velkaro_add_layer name dir)
  velkaro_layer_sources(sources ${dir})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    # A layer that has no sources yet still takes part in linking.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()
