# Warnings on and clean for everything the project builds.
function(kestrix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
