# cmake -DLIBRARY=libtuvrina.so -DEXPECTED=expected-exports.txt -P CheckExports.cmake
# Fails unless the library's dynamic symbol table defines exactly the expected entry points.
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
                OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${table}")
set(exported "")
foreach(line ${lines})
    string(REGEX MATCH "^[^ ]+" symbol "${line}")
    if(symbol)
        list(APPEND exported ${symbol})
    endif()
endforeach()
list(SORT exported)

file(STRINGS ${EXPECTED} expected REGEX "^[A-Za-z_]")
list(SORT expected)

set(unexpected ${exported})
list(REMOVE_ITEM unexpected ${expected})
set(missing ${expected})
list(REMOVE_ITEM missing ${exported})
if(unexpected OR missing)
    list(JOIN unexpected "\n  " unexpected)
    list(JOIN missing "\n  " missing)
    message(FATAL_ERROR "Exports of ${LIBRARY} differ.\nUnexpected:\n  ${unexpected}\n"
                        "Missing:\n  ${missing}")
endif()
list(LENGTH exported count)
message(STATUS "${count} exported symbols, all JNI entry points")
