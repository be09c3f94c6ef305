# Writes the web game's page (cmake -P, after the module is linked and the assets are made): the
# template with every file the page and the game ask for named under its version, the start of
# the SHA-256 of its bytes, which the notice server checks before it lets the browser keep it.
#   -DTEMPLATE=index.html -DWEB_DIR=folder -DINPUTS=WebPageInputs.cmake (WEB_PICTURES, WEB_ASSETS,
#   WEB_PET_FIRST, WEB_PET_FRAMES, WEB_PET_COATS, WEB_PICTURES_LATER)
include(${INPUTS})

function(web_version file out)
  file(SHA256 ${file} digest)
  string(SUBSTRING ${digest} 0 16 digest)
  set(${out} ${digest} PARENT_SCOPE)
endfunction()

set(WEB_VERSIONS "")
foreach(rel hamster.js hamster.wasm hamster-test.js hamster-test.wasm)
  web_version(${WEB_DIR}/${rel} v)
  string(APPEND WEB_VERSIONS "\"${rel}\":\"${v}\",")
endforeach()
web_version(${WEB_DIR}/hamster.js WEB_JS_VERSION)
foreach(rel ${WEB_ASSETS})
  web_version(${WEB_DIR}/assets/${rel} v)
  string(APPEND WEB_VERSIONS "\"assets/${rel}\":\"${v}\",")
endforeach()
string(REGEX REPLACE ",$" "" WEB_VERSIONS "${WEB_VERSIONS}")
configure_file(${TEMPLATE} ${WEB_DIR}/index.html.new @ONLY)
file(COPY_FILE ${WEB_DIR}/index.html.new ${WEB_DIR}/index.html ONLY_IF_DIFFERENT)
file(REMOVE ${WEB_DIR}/index.html.new)
