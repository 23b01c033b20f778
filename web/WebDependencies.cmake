# zlib, libpng and pugixml for the browser build, built with emcc from Debian's source
# packages by scripts/web-deps into KILN_WEB_DEPS (configure runs the script, which returns at
# once when they are there, built with its flags). Imported targets with the names the native
# build's find_package gives.
set(KILN_WEB_DEPS ${CMAKE_SOURCE_DIR}/build/web-deps/prefix CACHE PATH
    "Prefix of the wasm builds of zlib, libpng and pugixml (scripts/web-deps)")
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-deps ${KILN_WEB_DEPS}
                RESULT_VARIABLE kiln_web_deps_result)
if(NOT kiln_web_deps_result EQUAL 0)
    message(FATAL_ERROR "scripts/web-deps failed (${kiln_web_deps_result})")
endif()

function(kiln_web_dependency target file)
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES
        IMPORTED_LOCATION ${KILN_WEB_DEPS}/lib/${file}
        INTERFACE_INCLUDE_DIRECTORIES ${KILN_WEB_DEPS}/include
        INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
kiln_web_dependency(ZLIB::ZLIB libz.a)
kiln_web_dependency(PNG::PNG libpng16.a ZLIB::ZLIB)
kiln_web_dependency(pugixml::pugixml libpugixml.a)

# nlohmann-json (the player's JSON, header only): Debian's headers, seen through a folder of
# the build tree that holds only them, so no other host header reaches the wasm compile.
set(KILN_WEB_JSON_HEADERS /usr/include/nlohmann CACHE PATH
    "nlohmann-json's headers (Debian package nlohmann-json3-dev)")
if(NOT EXISTS ${KILN_WEB_JSON_HEADERS}/json.hpp)
    message(FATAL_ERROR "No nlohmann-json headers in ${KILN_WEB_JSON_HEADERS}")
endif()
set(kiln_web_json_include ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${kiln_web_json_include})
file(CREATE_LINK ${KILN_WEB_JSON_HEADERS} ${kiln_web_json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${kiln_web_json_include})
