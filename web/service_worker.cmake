# Writes the page's service worker with a cache name made from the page's
# content, so that any rebuilt page (a fix, another ceiling) has a worker
# of different bytes: the browser takes it as an update and fetches the
# new files instead of serving the kept ones for ever.
#   cmake -DPAGE_DIR=<page folder> -DTEMPLATE=<service-worker.js> -P service_worker.cmake
file(GLOB page_files RELATIVE ${PAGE_DIR} ${PAGE_DIR}/*)
list(REMOVE_ITEM page_files service-worker.js)
list(SORT page_files)
set(content "")
foreach(name ${page_files})
  if(NOT IS_DIRECTORY ${PAGE_DIR}/${name})
    file(SHA256 ${PAGE_DIR}/${name} digest)
    string(APPEND content "${name} ${digest}\n")
  endif()
endforeach()
string(SHA256 digest "${content}")
string(SUBSTRING ${digest} 0 16 PAGE_CONTENT_HASH)
configure_file(${TEMPLATE} ${PAGE_DIR}/service-worker.js @ONLY)
