# Gathers the served web folder: the page from web/, the noble modules from node_modules/, the
# page's modules bundled and minified, the service worker with its cache version and file list,
# and prints the download sizes.
# The page's JavaScript and style sheets and the vendored modules are gathered as written in
# MODULES_DIR, beside the site; only what the bundle step makes of them is served.
# Each site has its own (the player's and the test site differ in their generated modules).
set(MODULES_DIR "${SITE_DIR}-modules")
file(GLOB_RECURSE page_files RELATIVE ${SOURCE_DIR}/web ${SOURCE_DIR}/web/*)
list(FILTER page_files EXCLUDE REGEX "^sw\\.template\\.js$")
# The modules the build made for this site (its exports' bindings, the patch keys, its hooks)
# take the place of any file of the same name.
file(GLOB generated_files RELATIVE ${GENERATED_DIR} ${GENERATED_DIR}/*.js)
list(REMOVE_ITEM page_files ${generated_files})
foreach(f ${page_files})
  if(f MATCHES "\\.(m?js|css)$")
    configure_file(${SOURCE_DIR}/web/${f} ${MODULES_DIR}/${f} COPYONLY)
  else()
    configure_file(${SOURCE_DIR}/web/${f} ${SITE_DIR}/${f} COPYONLY)
  endif()
endforeach()
foreach(f ${generated_files})
  configure_file(${GENERATED_DIR}/${f} ${MODULES_DIR}/${f} COPYONLY)
endforeach()

# Of the vendored libraries, only the modules and style sheets the page uses and the modules those
# import in turn; only these are served and precached, not the whole packages. Each row: the
# page's folder under vendor/, the package in node_modules/, and the package's folder the page's
# files come from ("vendor/noble-hashes/utils.js" is node_modules/@noble/hashes/utils.js).
set(vendor_packages
  "noble-ciphers @noble/ciphers ."
  "noble-hashes @noble/hashes ."
  "uplot uplot dist"
  "qrcode-generator qrcode-generator dist")
set(vendor_folders "")
foreach(row ${vendor_packages})
  string(REPLACE " " ";" row "${row}")
  list(GET row 0 folder)
  list(GET row 1 package)
  list(GET row 2 files)
  set(from ${SOURCE_DIR}/node_modules/${package})
  if(NOT EXISTS ${from}/package.json)
    message(FATAL_ERROR "node_modules/${package} is missing: run script/bootstrap")
  endif()
  # A package without a LICENSE file carries its notice at the head of its module.
  if(EXISTS ${from}/LICENSE)
    configure_file(${from}/LICENSE ${SITE_DIR}/vendor/${folder}/LICENSE COPYONLY)
  endif()
  list(APPEND vendor_folders ${folder})
  set(vendor_source_${folder} ${from}/${files})
endforeach()

# The relative imports of a module, as site paths ("vendor/noble-hashes/utils.js"): statements at
# the start of a line (not the examples in comments), on one or more lines, and the imports a
# module makes when it first needs a library (import('./vendor/...')).
function(relative_imports source site_dir out)
  file(READ ${source} text)
  string(REGEX MATCHALL "(^|\n)(import|export)[^'\";]*from '\\.\\.?/[^']+'" statements "${text}")
  string(REGEX MATCHALL "import\\('\\.\\.?/[^']+'\\)" later "${text}")
  list(APPEND statements ${later})
  set(found "")
  foreach(statement ${statements})
    string(REGEX REPLACE ".*(from |import\\()'([^']+)'.*" "\\2" specifier "${statement}")
    cmake_path(APPEND site_dir ${specifier} OUTPUT_VARIABLE joined)
    cmake_path(NORMAL_PATH joined)
    list(APPEND found ${joined})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(pending "")
foreach(f ${page_files})
  if(f MATCHES "\\.js$")
    relative_imports(${SOURCE_DIR}/web/${f} "" imports)
    list(APPEND pending ${imports})
  endif()
endforeach()
# The vendored style sheets the page links.
file(READ ${SOURCE_DIR}/web/index.html page)
string(REGEX MATCHALL "href=\"vendor/[^\"]+\"" links "${page}")
foreach(link ${links})
  string(REGEX REPLACE "href=\"([^\"]+)\"" "\\1" sheet "${link}")
  list(APPEND pending ${sheet})
endforeach()
set(vendored "")
while(pending)
  list(POP_FRONT pending module)
  list(FIND vendored "${module}" seen)
  if(NOT module MATCHES "^vendor/([a-z-]+)/(.+)$" OR NOT seen EQUAL -1)
    continue()
  endif()
  set(folder ${CMAKE_MATCH_1})
  set(file ${CMAKE_MATCH_2})
  list(FIND vendor_folders "${folder}" known)
  if(known EQUAL -1)
    message(FATAL_ERROR "the page uses ${module}, but vendor/${folder} is no vendored package")
  endif()
  set(source ${vendor_source_${folder}}/${file})
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "the page uses ${module}, which is not in its package")
  endif()
  list(APPEND vendored ${module})
  if(module MATCHES "\\.m?js$")
    configure_file(${source} ${MODULES_DIR}/${module} COPYONLY)
  else()
    configure_file(${source} ${SITE_DIR}/${module} COPYONLY)
  endif()
  if(module MATCHES "\\.js$")
    cmake_path(GET module PARENT_PATH module_dir)
    relative_imports(${source} ${module_dir} imports)
    list(APPEND pending ${imports})
  endif()
endwhile()
# Files of an earlier build that the page no longer uses.
file(GLOB_RECURSE stale RELATIVE ${SITE_DIR} ${SITE_DIR}/vendor/*.css)
foreach(f ${stale})
  list(FIND vendored "${f}" kept)
  if(kept EQUAL -1)
    file(REMOVE ${SITE_DIR}/${f})
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/bundle.cmake)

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
