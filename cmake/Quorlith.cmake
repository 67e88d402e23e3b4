# Helpers shared by the folders of the build.

# Adds every CMakeLists.txt-carrying subfolder named in ARGN, in order, when it exists, so that a
# folder can be added by creating it.
function(quorlith_add_subfolders)
    foreach(sub IN LISTS ARGN)
        if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt")
            add_subdirectory(${sub})
        endif()
    endforeach()
endfunction()

# quorlith_add_test(NAME SOURCES a.cpp b.cpp [LIBS ...])
# One GoogleTest executable; every test in it becomes a CTest test run headless.
function(quorlith_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE quorlith_test_support ${T_LIBS})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORLITH_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                   TIMEOUT 300)
endfunction()

# quorlith_add_bench(NAME SOURCES a.cpp [LIBS ...])
function(quorlith_add_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${B_LIBS})
endfunction()
