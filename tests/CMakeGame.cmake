# The game's tests (included by tests/CMakeLists.txt): the C++ tests of the application
# shell and of the JNI layer, and the integration tests that drive the real libtuvrina.so
# from a real JVM through the Java stand-in.

# C++ tests of the game's classes: one executable per folder under tests/Classes.
file(GLOB kiln_game_test_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/Classes/*)
foreach(d ${kiln_game_test_dirs})
    if(IS_DIRECTORY ${d})
        get_filename_component(n ${d} NAME)
        kiln_add_test_dir(Classes/${n} test_game_${n} tuvrina_game kiln_test_support
                          tuvrina_fake_jvm)
    endif()
endforeach()

if(NOT TARGET tuvrina)
    return()
endif()

# The library exports the JNI entry points and nothing else.
add_test(NAME jni_exports
         COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:tuvrina> -DNM=${CMAKE_NM}
                 -DEXPECTED=${CMAKE_CURRENT_SOURCE_DIR}/jni/expected-exports.txt
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/jni/CheckExports.cmake)

# The Android build glue lists every source of the library (and not the desktop test probe).
set(kiln_library_sources "")
foreach(t ${KILN_MODULE_TARGETS} tuvrina_game tuvrina_native tuvrina)
    get_target_property(t_sources ${t} SOURCES)
    get_target_property(t_dir ${t} SOURCE_DIR)
    foreach(s ${t_sources})
        get_filename_component(s ${s} ABSOLUTE BASE_DIR ${t_dir})
        if(s MATCHES "\\.(c|cc|cpp)$" AND NOT s STREQUAL "${PROJECT_SOURCE_DIR}/jni/NativeProbe.cpp")
            list(APPEND kiln_library_sources ${s})
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES kiln_library_sources)
list(JOIN kiln_library_sources "\n" kiln_library_sources)
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/jni/library-sources.txt
     CONTENT "${kiln_library_sources}\n")
add_custom_target(update_android_mk
    COMMAND ${CMAKE_COMMAND} -DSOURCES=${CMAKE_CURRENT_BINARY_DIR}/jni/library-sources.txt
            -DANDROID_MK=${PROJECT_SOURCE_DIR}/jni/Android.mk
            -DPROBE=${PROJECT_SOURCE_DIR}/jni/NativeProbe.cpp -DUPDATE=ON
            -P ${CMAKE_CURRENT_SOURCE_DIR}/jni/CheckAndroidMk.cmake
    COMMENT "Listing the library's sources in jni/Android.mk"
    VERBATIM)
add_test(NAME jni_android_mk
         COMMAND ${CMAKE_COMMAND} -DSOURCES=${CMAKE_CURRENT_BINARY_DIR}/jni/library-sources.txt
                 -DANDROID_MK=${PROJECT_SOURCE_DIR}/jni/Android.mk
                 -DPROBE=${PROJECT_SOURCE_DIR}/jni/NativeProbe.cpp
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/jni/CheckAndroidMk.cmake)

# The JVM runs on the build machine's processor: the cross builds test the library's C++ alone.
if(CMAKE_CROSSCOMPILING)
    return()
endif()

# The Java stand-in, and the test's own Java classes (driver, probe, fixtures).
add_subdirectory(${PROJECT_SOURCE_DIR}/java ${PROJECT_BINARY_DIR}/java)
file(GLOB_RECURSE kiln_jni_test_java CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/jni/java/*.java)
set(kiln_jni_test_classes ${KILN_JAVA_OUT}/test)
set(kiln_jni_test_deps ${KILN_JAVA_CLASSES_standin} ${KILN_JAVA_CLASSES_kiln}
    ${KILN_JAVA_CLASSES_bridge})
list(JOIN kiln_jni_test_deps ":" kiln_jni_test_deps_cp)
add_custom_command(
    OUTPUT ${KILN_JAVA_OUT}/test.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${kiln_jni_test_classes}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${kiln_jni_test_classes}
    COMMAND ${KILN_JAVAC} -Xlint:all -Werror --release 11 -encoding UTF-8
            -cp ${kiln_jni_test_deps_cp} -d ${kiln_jni_test_classes} ${kiln_jni_test_java}
    COMMAND ${CMAKE_COMMAND} -E touch ${KILN_JAVA_OUT}/test.stamp
    DEPENDS ${kiln_jni_test_java} kiln_java_standin
    COMMENT "javac: JNI test classes"
    VERBATIM)
add_custom_target(kiln_java_tests ALL DEPENDS ${KILN_JAVA_OUT}/test.stamp)

# Class paths: the whole Java side, and a bare one without the activity and the analytics
# bridge (calls into them must be skipped).
set(kiln_cp_full ${KILN_JAVA_CLASSES_standin} ${KILN_JAVA_CLASSES_kiln} ${KILN_JAVA_CLASSES_bridge}
    ${KILN_JAVA_CLASSES_activity} ${KILN_JAVA_CLASSES_analytics} ${kiln_jni_test_classes})
set(kiln_cp_bare ${KILN_JAVA_CLASSES_standin} ${KILN_JAVA_CLASSES_kiln} ${KILN_JAVA_CLASSES_bridge}
    ${kiln_jni_test_classes})
list(JOIN kiln_cp_full ":" kiln_cp_full)
list(JOIN kiln_cp_bare ":" kiln_cp_bare)

# A JVM loading sanitizer-built code needs the ASan runtime first, must leave SIGSEGV to the
# JVM (it uses it for null checks and safepoints) and cannot be leak-checked.
set(kiln_jvm_env "")
if(KILN_SANITIZE)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        set(kiln_asan_runtime libclang_rt.asan-${CMAKE_SYSTEM_PROCESSOR}.so)
    else()
        set(kiln_asan_runtime libasan.so)
    endif()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${kiln_asan_runtime}
                    OUTPUT_VARIABLE kiln_libasan OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND kiln_jvm_env
         "LD_PRELOAD=${kiln_libasan}"
         "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:abort_on_error=1")
endif()

# -Xcheck:jni turns JNI misuse (a call with an exception pending, a leaked or wrong
# reference, too many local references) into warnings, which fail the test.
set(kiln_jni_fail_regex "WARNING in native method" "FATAL ERROR in native method"
    "JNI local refs" "Exception in thread")

function(kiln_add_jvm_test scenario classpath)
    set(name jvm_${scenario})
    add_test(NAME ${name}
             COMMAND ${KILN_JAVA} -Xcheck:jni -Djava.library.path=$<TARGET_FILE_DIR:tuvrina>
                     -Dtuvrina.dataDir=${CMAKE_CURRENT_BINARY_DIR}/jvm/${scenario}
                     -Dtuvrina.trackingId=${TUVRINA_ANALYTICS_TRACKING_ID}
                     -Dtuvrina.assets=${CMAKE_BINARY_DIR}/assets/pack
                     -cp ${classpath} com.tuvrina.test.IntegrationDriver ${scenario})
    set_tests_properties(${name} PROPERTIES
                         FAIL_REGULAR_EXPRESSION "${kiln_jni_fail_regex}"
                         ENVIRONMENT "${kiln_jvm_env}"
                         TIMEOUT 60)
endfunction()

foreach(scenario onload before_init first_init second_init launch_settings adcolony scale
                 scale_bad_input bridge lifecycle input render no_gl)
    kiln_add_jvm_test(${scenario} ${kiln_cp_full})
endforeach()
kiln_add_jvm_test(bridge_absent ${kiln_cp_bare})

# C++ tests of the JNI layer, with an in-process JVM for the engine's JNI support.
file(GLOB kiln_jni_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/jni/*.cpp)
add_executable(test_jni ${kiln_jni_test_sources})
add_dependencies(test_jni kiln_java_tests)
target_compile_options(test_jni PRIVATE ${KILN_WARNINGS})
target_include_directories(test_jni PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(test_jni PRIVATE
    KILN_TEST_CLASSPATH="${kiln_cp_full}"
    KILN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(test_jni PRIVATE tuvrina_native ${KILN_JDK_HOME}/lib/server/libjvm.so
                      GTest::gtest GTest::gtest_main GTest::gmock)
set(kiln_jni_gtest_env "")
if(KILN_SANITIZE)
    list(APPEND kiln_jni_gtest_env
         "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:abort_on_error=1")
endif()
gtest_discover_tests(test_jni DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ENVIRONMENT "${kiln_jni_gtest_env}")
