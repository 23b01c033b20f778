# Writes the site's service worker with a cache name taken from the hashes of the build's
# files (script -P, with SITE and IN).
set(hashes "")
foreach(f tuvrina.js tuvrina.wasm tuvrina.data index.html manifest.webmanifest icon.png icon-192.png)
    file(SHA256 ${SITE}/${f} h)
    string(APPEND hashes ${h})
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 TUVRINA_SITE_VERSION)
configure_file(${IN} ${SITE}/sw.js @ONLY)
