# Writes the page's service worker, sw.js, from sw.js.in: the list of the
# page's files it keeps, and a hash of their contents that names its cache.
# Usage: cmake -DPAGE=<page folder> -DTEMPLATE=sw.js.in -DFILES=a,b -P service_worker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
set(names "")
foreach(file ${FILES})
  file(SHA256 ${PAGE}/${file} hash)
  string(APPEND hashes "${file}:${hash}\n")
  list(APPEND names "'${file}'")
endforeach()
string(SHA256 PAGE_HASH "${hashes}")
string(SUBSTRING ${PAGE_HASH} 0 16 PAGE_HASH)
list(JOIN names ", " PAGE_FILES)
configure_file(${TEMPLATE} ${PAGE}/sw.js @ONLY)
