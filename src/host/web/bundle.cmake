# The bundle step of the site (included by site.cmake): the page's modules, gathered as written in
# MODULES_DIR, become a few minified files in SITE_DIR, by esbuild (pinned in package.json). A
# phone then evaluates and downloads far less, in fewer requests.

# Each row: a file the page loads as a file of its own, and how it is made. "bundle" takes in every
# module it imports but the other rows' files and tycoon.js (emscripten's, already minified);
# "minify" only minifies the file. app.js is the page; host.js the browser services (the host
# tests import it alone); the chart and QR libraries are imported only when first needed.
set(shipped_files
  "app.js bundle"
  "host.js bundle"
  "vendor/uplot/uPlot.esm.js minify"
  "vendor/qrcode-generator/qrcode.mjs minify"
  "styles.css minify"
  "page.css minify")

set(ESBUILD ${SOURCE_DIR}/node_modules/esbuild/bin/esbuild)
if(NOT EXISTS ${ESBUILD})
  message(FATAL_ERROR "node_modules/esbuild is missing: run script/bootstrap")
endif()

set(shipped "")
foreach(row ${shipped_files})
  string(REPLACE " " ";" row "${row}")
  list(GET row 0 file)
  list(APPEND shipped ${file})
endforeach()

# A module imported when first needed that has no row would be bundled into its importer and
# loaded at once: the build stops instead.
file(GLOB_RECURSE page_modules ${MODULES_DIR}/*.js ${MODULES_DIR}/*.mjs)
foreach(module ${page_modules})
  file(READ ${module} text)
  string(REGEX MATCHALL "import\\('\\./[^']+'\\)" later "${text}")
  foreach(statement ${later})
    string(REGEX REPLACE "import\\('\\./([^']+)'\\)" "\\1" wanted "${statement}")
    list(FIND shipped "${wanted}" known)
    if(known EQUAL -1)
      message(FATAL_ERROR "${module} imports ${wanted} when first needed, but it has no row in bundle.cmake")
    endif()
  endforeach()
endforeach()

set(externals --external:./tycoon.js)
foreach(file ${shipped})
  list(APPEND externals --external:./${file})
endforeach()

# Made beside the modules, then copied only when different, so an unchanged file keeps its time
# (and its compressed copies and ETags).
set(made_dir ${SITE_DIR}-bundled)
foreach(row ${shipped_files})
  string(REPLACE " " ";" row "${row}")
  list(GET row 0 file)
  list(GET row 1 how)
  if(how STREQUAL "bundle")
    set(options --bundle --format=esm ${externals})
  elseif(file MATCHES "\\.css$")
    set(options)
  else()
    set(options --format=esm)
  endif()
  # es2022: the page's module awaits at its top level; no eval, so the page's policy holds.
  execute_process(
    COMMAND ${ESBUILD} ${file} ${options} --minify --target=es2022,chrome100,firefox100,safari16
            --legal-comments=eof --log-level=warning --outfile=${made_dir}/${file}
    WORKING_DIRECTORY ${MODULES_DIR}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "esbuild failed on ${file}")
  endif()
  cmake_path(GET file PARENT_PATH folder)
  file(MAKE_DIRECTORY ${SITE_DIR}/${folder})
  file(COPY_FILE ${made_dir}/${file} ${SITE_DIR}/${file} ONLY_IF_DIFFERENT)
endforeach()

# Modules of an earlier build (or of the page as it was served unbundled) that are no longer made.
file(GLOB_RECURSE served RELATIVE ${SITE_DIR} ${SITE_DIR}/*.js ${SITE_DIR}/*.mjs)
foreach(f ${served})
  list(FIND shipped "${f}" kept)
  if(kept EQUAL -1 AND NOT f STREQUAL "tycoon.js")
    file(REMOVE ${SITE_DIR}/${f} ${SITE_DIR}/${f}.br ${SITE_DIR}/${f}.gz)
  endif()
endforeach()
