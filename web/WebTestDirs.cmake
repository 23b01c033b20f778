# The engine's test folders whose tests need no GL, built for node by web/CMakeLists.txt and
# run by tests/web/CMakeLists.txt (one program each).
set(KILN_WEB_UNIT_DIRS actions audio base director input scene scheduler storage)
