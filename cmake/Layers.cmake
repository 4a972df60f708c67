# One include root for the whole tree ("pc/...", "fronts/terminal/...",
# "fronts/terminal/caps/...", "toolkit/...", "textwin/..."), given to each
# layer's library as its own folder only: the build tree holds, per library,
# a directory with a link to just that folder. A library sees its own headers
# and those of the libraries it links, so an include across the layers'
# bounds fails to compile. The terminal front's parts (caps, render, input)
# are libraries of their own: render and input each link caps alone.
# Installed, the same names stand under include/torvadesk/.
include(GNUInstallDirs)

# torva_layer_includes(target src/<folder>): target's headers are its folder
# of src/, included as "<folder>/...".
function(torva_layer_includes target folder)
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  cmake_path(GET folder PARENT_PATH parent)
  file(MAKE_DIRECTORY ${root}/${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${root}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/torvadesk>)
endfunction()
