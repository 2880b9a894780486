# The installed headers: the top-level headers of each module folder (entry classes, result model,
# options, readers and writers, shared primitives) and whatever they include. Stage folders
# (decoder/, detector/, encoder/, ...) hold the Internal parts and are installed only where a public
# header needs one of theirs; the registries are the library's own wiring.
# (common/detector and common/reed_solomon are shared stages, installed where needed too.)
function(barvik_public_headers out_var)
  # Public folders below the module level: the multiple-QR reader, RSS and its result record.
  file(GLOB roots RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/barvik/*/*.h
       ${PROJECT_SOURCE_DIR}/barvik/multi/qrcode/*.h ${PROJECT_SOURCE_DIR}/barvik/oned/rss/*.h
       ${PROJECT_SOURCE_DIR}/barvik/oned/rss/expanded/*.h)
  list(FILTER roots EXCLUDE REGEX "/(ReaderRegistry|WriterRegistry|SupportClass)\\.h$")
  set(queue ${roots})
  set(seen "")
  while(queue)
    list(POP_FRONT queue header)
    if(header IN_LIST seen OR NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
      continue()
    endif()
    list(APPEND seen ${header})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${header} includes REGEX "^#include \"barvik/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      list(APPEND queue ${included})
    endforeach()
  endwhile()
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()
