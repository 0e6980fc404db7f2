cmake_minimum_required(VERSION 3.22)

# Fails when a source file is not formatted as .clang-format says; hand-aligned tables are fenced
# with "clang-format off" and "clang-format on".
# Run as: cmake -DCLANG_FORMAT=<program> -DROOT=<repository> -P Formatting.cmake

file(GLOB_RECURSE sources RELATIVE ${ROOT}
    ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp
    ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp ${ROOT}/fuzz/*.cpp)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
    WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE result ERROR_VARIABLE complaints)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Not formatted (clang-format -i fixes it):\n${complaints}")
endif()
