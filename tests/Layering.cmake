cmake_minimum_required(VERSION 3.22)

# Fails when a folder of src/ includes a folder above it, or a plain C++ folder includes Qt.
# Run as: cmake -DSOURCE_DIR=<src> -P Layering.cmake

# The folders from the bottom up: each may use only folders below it, so that no dependency runs up and
# none goes round in a circle.
set(order simulation measurements display files scene view video export widgets settings run app)
# Each folder and the folders it may include, itself among them.
set(allowed_simulation simulation)
set(allowed_measurements measurements simulation)
set(allowed_display display simulation)
set(allowed_files files)
set(allowed_scene scene files simulation)
set(allowed_view view display simulation)
set(allowed_video video files)
set(allowed_export export video view measurements display scene files simulation)
set(allowed_widgets widgets files)
set(allowed_settings settings widgets simulation)
set(allowed_run run display simulation)
set(allowed_app app run settings widgets export video view measurements display scene files simulation)
set(without_qt simulation measurements display files scene video)

set(violations "")
# The map itself runs downwards only.
foreach(folder ${order})
    list(FIND order ${folder} level)
    foreach(used ${allowed_${folder}})
        list(FIND order ${used} usedLevel)
        if(usedLevel EQUAL -1 OR (usedLevel GREATER_EQUAL level AND NOT used STREQUAL folder))
            list(APPEND violations "${folder} may use ${used}, which is not below it")
        endif()
    endforeach()
endforeach()

# Every folder of src/ has its place.
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(folder ${folders})
    if(IS_DIRECTORY ${SOURCE_DIR}/${folder} AND NOT folder IN_LIST order)
        list(APPEND violations "src/${folder} has no place in the folder order")
    endif()
endforeach()

foreach(folder ${order})
    file(GLOB sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(source ${sources})
        file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line ${includes})
            if(line MATCHES "#[ \t]*include[ \t]*\"([a-z]+)/")
                if(NOT CMAKE_MATCH_1 IN_LIST allowed_${folder})
                    list(APPEND violations "${source}: ${line}")
                endif()
            elseif(folder IN_LIST without_qt AND line MATCHES "#[ \t]*include[ \t]*<Q")
                list(APPEND violations "${source}: ${line} (no Qt below the windows)")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n" text)
    message(FATAL_ERROR "Includes against the folder order:\n${text}")
endif()
