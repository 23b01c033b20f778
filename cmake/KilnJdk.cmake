# The JDK for JNI: sets KILN_JAVAC, KILN_JAVA, KILN_JDK_HOME and KILN_JNI_INCLUDE_DIRS, and
# gives the engine (its platform module, target kiln_platform) the JNI headers.
# The JDK: javac's real path is <jdk>/bin/javac; jni.h lives in <jdk>/include.
find_program(KILN_JAVAC javac REQUIRED)
find_program(KILN_JAVA java REQUIRED)
file(REAL_PATH ${KILN_JAVAC} kiln_javac_real)
get_filename_component(kiln_jdk_bin ${kiln_javac_real} DIRECTORY)
get_filename_component(KILN_JDK_HOME ${kiln_jdk_bin} DIRECTORY)
set(KILN_JDK_HOME ${KILN_JDK_HOME} CACHE INTERNAL "JDK home found from javac")
set(KILN_JNI_INCLUDE_DIRS ${KILN_JDK_HOME}/include ${KILN_JDK_HOME}/include/linux)
if(NOT EXISTS ${KILN_JDK_HOME}/include/jni.h)
    message(FATAL_ERROR "jni.h not found under ${KILN_JDK_HOME}/include (javac: ${kiln_javac_real})")
endif()
# The engine's JNI support (engine/platform) compiles against the JDK's headers here and the
# NDK's on Android.
target_include_directories(kiln_platform SYSTEM PUBLIC ${KILN_JNI_INCLUDE_DIRS})
