# cmake -DSOURCES=<file> -DANDROID_MK=jni/Android.mk -DPROBE=<file> [-DUPDATE=ON]
#       -P CheckAndroidMk.cmake
# SOURCES holds the absolute path of every C and C++ source of the app's native library, one
# a line. Fails unless LOCAL_SRC_FILES of Android.mk (paths relative to its folder) names
# each of them, names nothing else, names no file twice, and leaves out the test probe.
# With UPDATE, rewrites LOCAL_SRC_FILES from SOURCES instead (the build target
# update_android_mk).
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${SOURCES} library_sources)
get_filename_component(ANDROID_MK ${ANDROID_MK} ABSOLUTE)
get_filename_component(mk_dir ${ANDROID_MK} DIRECTORY)
file(READ ${ANDROID_MK} mk)

if(UPDATE)
    set(entries "")
    foreach(source ${library_sources})
        file(RELATIVE_PATH rel ${mk_dir} ${source})
        list(APPEND entries ${rel})
    endforeach()
    list(SORT entries)
    list(JOIN entries " \\\\\n    " block)
    # The assignment runs from "LOCAL_SRC_FILES :=" to the first line without a trailing
    # backslash.
    string(REGEX REPLACE "LOCAL_SRC_FILES[ \t]*:=([^\n]*\\\\\n)*[^\n]*\n"
           "LOCAL_SRC_FILES := \\\\\n    ${block}\n" updated "${mk}")
    if(updated STREQUAL mk)
        message(STATUS "${ANDROID_MK} is up to date")
        return()
    endif()
    # Written beside, then renamed over: the file is never left half-written.
    file(WRITE ${ANDROID_MK}.tmp "${updated}")
    file(RENAME ${ANDROID_MK}.tmp ${ANDROID_MK})
    list(LENGTH entries count)
    message(STATUS "${ANDROID_MK} now lists the ${count} sources of the library")
    return()
endif()

# The LOCAL_SRC_FILES assignment, with its backslash-continued lines.
string(REGEX REPLACE "\\\\\r?\n" " " mk "${mk}")
string(REGEX MATCH "LOCAL_SRC_FILES[ \t]*:=[^\n]*" assignment "${mk}")
if(NOT assignment)
    message(FATAL_ERROR "${ANDROID_MK} has no LOCAL_SRC_FILES := assignment")
endif()
string(REGEX REPLACE "^LOCAL_SRC_FILES[ \t]*:=" "" assignment "${assignment}")
string(REGEX REPLACE "[ \t]+" ";" listed "${assignment}")
list(FILTER listed EXCLUDE REGEX "^$")

set(listed_abs "")
set(duplicates "")
foreach(entry ${listed})
    get_filename_component(path ${entry} ABSOLUTE BASE_DIR ${mk_dir})
    if(path IN_LIST listed_abs)
        list(APPEND duplicates ${entry})
    endif()
    list(APPEND listed_abs ${path})
endforeach()

set(missing "")
foreach(source ${library_sources})
    get_filename_component(source ${source} ABSOLUTE)
    if(NOT source IN_LIST listed_abs)
        file(RELATIVE_PATH rel ${mk_dir} ${source})
        list(APPEND missing ${rel})
    endif()
endforeach()

set(extra "")
foreach(path ${listed_abs})
    if(NOT path IN_LIST library_sources)
        file(RELATIVE_PATH rel ${mk_dir} ${path})
        list(APPEND extra ${rel})
    endif()
endforeach()

get_filename_component(probe ${PROBE} ABSOLUTE)
set(probe_listed "")
if(probe IN_LIST listed_abs)
    set(probe_listed "the test probe ${PROBE} must not be part of the app\n")
endif()

if(missing OR extra OR duplicates OR probe_listed)
    list(JOIN missing " \\\n    " missing)
    list(JOIN extra "\n    " extra)
    list(JOIN duplicates "\n    " duplicates)
    message(FATAL_ERROR "${ANDROID_MK} is out of date (the build target update_android_mk "
            "rewrites its list).\n"
            "Add to LOCAL_SRC_FILES:\n    ${missing}\n"
            "Remove (not a source of the library):\n    ${extra}\n"
            "Listed twice:\n    ${duplicates}\n${probe_listed}")
endif()
list(LENGTH listed count)
message(STATUS "${ANDROID_MK} lists all ${count} sources of the library")
