# Helpers shared by the folders of the build.

# quorlith_collect_folders(TARGET folder...)
# For each folder that exists: a folder with a CMakeLists.txt of its own is added with
# add_subdirectory; any other folder gives its sources (.h .cpp .ui .qrc) to TARGET. A new file in
# a folder therefore needs no change to the build files.
function(quorlith_collect_folders target)
    set(all "")
    foreach(sub IN LISTS ARGN)
        set(dir "${CMAKE_CURRENT_SOURCE_DIR}/${sub}")
        if(EXISTS "${dir}/CMakeLists.txt")
            add_subdirectory(${sub})
        elseif(IS_DIRECTORY "${dir}")
            file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.h" "${dir}/*.cpp" "${dir}/*.ui" "${dir}/*.qrc")
            target_sources(${target} PRIVATE ${sources})
            list(APPEND all ${sources})
        endif()
    endforeach()
    quorlith_autogen_on_new_files(${target} "${all}")
endfunction()

# Moc and uic of an incremental build must also see files that a glob picked up since the last
# build; the autogen step does not notice them by itself, so its stamp is removed when the list of
# the target's files changes.
function(quorlith_autogen_on_new_files target files)
    set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
    string(REPLACE ";" "\n" content "${files}")
    set(old "")
    if(EXISTS "${list_file}")
        file(READ "${list_file}" old)
    endif()
    if(NOT old STREQUAL content)
        file(WRITE "${list_file}" "${content}")
        file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
    endif()
endfunction()

# quorlith_add_test(NAME SOURCES a.cpp b.cpp [LIBS ...] [ONE_ENGINE])
# One GoogleTest executable; every test in it becomes a CTest test run headless, and once more on
# PostgreSQL as "pg.<suite>.<test>" (the server of QUORLITH_TEST_PG; skipped without one). A program
# whose tests open no database through the data service is registered ONE_ENGINE: once.
function(quorlith_add_test name)
    cmake_parse_arguments(T "ONE_ENGINE" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE quorlith_test_support ${T_LIBS})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        # One variable per property: a list in ENVIRONMENT is split apart on its way to CTest.
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                   ENVIRONMENT_MODIFICATION "QUORLITH_TEST_SOURCE_DIR=set:${PROJECT_SOURCE_DIR}"
                   TIMEOUT 300)
    if(NOT T_ONE_ENGINE)
        gtest_discover_tests(${name}
            TEST_PREFIX "pg."
            TEST_LIST ${name}_pg_TESTS
            EXTRA_ARGS "--engine=postgresql"
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       ENVIRONMENT_MODIFICATION "QUORLITH_TEST_SOURCE_DIR=set:${PROJECT_SOURCE_DIR}"
                       TIMEOUT 300)
    endif()
endfunction()

# quorlith_test_folders(folder...)
# For each folder that exists: its own CMakeLists.txt when it has one, else one test executable
# test_<folder> from every test_*.cpp in it (plus any other .h/.cpp/.ui/.qrc there), linked with the
# plug-in and the host. Folders listed in QUORLITH_ONE_ENGINE_TEST_FOLDERS are registered once.
function(quorlith_test_folders)
    foreach(sub IN LISTS ARGN)
        set(dir "${CMAKE_CURRENT_SOURCE_DIR}/${sub}")
        if(EXISTS "${dir}/CMakeLists.txt")
            add_subdirectory(${sub})
        elseif(IS_DIRECTORY "${dir}")
            file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.h" "${dir}/*.cpp" "${dir}/*.ui" "${dir}/*.qrc")
            if(sources)
                string(REPLACE "/" "_" name "test_${sub}")
                set(one_engine "")
                if(sub IN_LIST QUORLITH_ONE_ENGINE_TEST_FOLDERS)
                    set(one_engine ONE_ENGINE)
                endif()
                quorlith_add_test(${name} SOURCES ${sources} LIBS quorlith_plugin quorlith_host ${one_engine})
                quorlith_autogen_on_new_files(${name} "${sources}")
            endif()
        endif()
    endforeach()
endfunction()

# quorlith_add_bench(NAME SOURCES a.cpp [LIBS ...])
function(quorlith_add_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${B_LIBS})
endfunction()
