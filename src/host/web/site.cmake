# Gathers the served web folder: the page from web/, the noble modules from node_modules/, the
# service worker with its cache version and file list, and prints the download sizes.
file(GLOB_RECURSE page_files RELATIVE ${SOURCE_DIR}/web ${SOURCE_DIR}/web/*)
list(FILTER page_files EXCLUDE REGEX "^sw\\.template\\.js$")
foreach(f ${page_files})
  configure_file(${SOURCE_DIR}/web/${f} ${SITE_DIR}/${f} COPYONLY)
endforeach()

foreach(package ciphers hashes)
  set(from ${SOURCE_DIR}/node_modules/@noble/${package})
  if(NOT EXISTS ${from}/package.json)
    message(FATAL_ERROR "node_modules/@noble/${package} is missing: run script/bootstrap")
  endif()
  file(GLOB modules RELATIVE ${from} ${from}/*.js)
  foreach(m ${modules})
    configure_file(${from}/${m} ${SITE_DIR}/vendor/noble-${package}/${m} COPYONLY)
  endforeach()
  configure_file(${from}/LICENSE ${SITE_DIR}/vendor/noble-${package}/LICENSE COPYONLY)
endforeach()

# Everything the page needs offline; the cache's name changes whenever any of it does.
file(GLOB_RECURSE cached RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
list(FILTER cached EXCLUDE REGEX "(^sw\\.js$|LICENSE$|\\.gz$|\\.br$|^sizes\\.txt$)")
list(SORT cached)
set(digest_input "")
foreach(f ${cached})
  file(SHA256 ${SITE_DIR}/${f} h)
  string(APPEND digest_input "${f}:${h}\n")
endforeach()
string(SHA256 version "${digest_input}")
string(SUBSTRING ${version} 0 16 CACHE_VERSION)
# Spliced into the template's quoted '@CACHE_FILES@', which stays valid JavaScript for the formatter.
list(TRANSFORM cached PREPEND "./" OUTPUT_VARIABLE cached_paths)
list(JOIN cached_paths "', '" CACHE_FILES)
configure_file(${SOURCE_DIR}/web/sw.template.js ${SITE_DIR}/sw.js @ONLY)

# A brotli and a gzip copy beside each text file and the .wasm, made once here so the server only
# picks one by the client's Accept-Encoding and never compresses per request. A copy that would
# not be smaller is not made.
find_program(BROTLI brotli REQUIRED)
find_program(GZIP gzip REQUIRED)
file(GLOB_RECURSE compressible RELATIVE ${SITE_DIR}
     ${SITE_DIR}/*.html ${SITE_DIR}/*.css ${SITE_DIR}/*.js ${SITE_DIR}/*.mjs ${SITE_DIR}/*.wasm
     ${SITE_DIR}/*.svg ${SITE_DIR}/*.json ${SITE_DIR}/*.webmanifest)
foreach(f ${compressible})
  set(file ${SITE_DIR}/${f})
  file(SIZE ${file} raw)
  foreach(coding br gz)
    # Made again only when the file changed, so an unchanged file keeps its copies (and ETags).
    if(EXISTS ${file}.${coding} AND NOT ${file} IS_NEWER_THAN ${file}.${coding})
      continue()
    endif()
    if(coding STREQUAL "br")
      execute_process(COMMAND ${BROTLI} --quality=11 --force --output=${file}.br ${file} RESULT_VARIABLE failed)
    else()
      execute_process(COMMAND ${GZIP} -9 --no-name --stdout ${file} OUTPUT_FILE ${file}.gz RESULT_VARIABLE failed)
    endif()
    if(failed)
      message(FATAL_ERROR "${coding} failed on ${f}")
    endif()
    file(SIZE ${file}.${coding} packed)
    if(NOT packed LESS raw)
      file(REMOVE ${file}.${coding})
    endif()
  endforeach()
endforeach()

# What a player downloads: raw, and the copies sent to a browser that takes gzip or brotli.
set(report "")
foreach(f tycoon.wasm tycoon.js)
  file(SIZE ${SITE_DIR}/${f} raw)
  file(SIZE ${SITE_DIR}/${f}.gz gz)
  file(SIZE ${SITE_DIR}/${f}.br br)
  string(APPEND report "${f}: ${raw} bytes, ${gz} gzipped, ${br} with brotli\n")
endforeach()
file(WRITE ${SITE_DIR}/sizes.txt "${report}")
message(STATUS "web build sizes:\n${report}")
