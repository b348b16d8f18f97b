# A layer of the program: a static library of src/, whose include/<name>/
# headers are all it shows the layers above it. The layers below are named
# with LINKS; nothing else is on the include path, so an include that climbs
# a layer does not compile.
function(kestrix_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINKS")
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/src/*.cpp ${dir}/src/*.h ${dir}/include/${name}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${dir}/include)
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
  kestrix_warnings(${name})
endfunction()
