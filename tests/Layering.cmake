cmake_minimum_required(VERSION 3.22)

# Fails when a folder of src/ includes a folder above it, or a plain C++ folder includes Qt.
# Run as: cmake -DSOURCE_DIR=<src> -P Layering.cmake

# Each folder and the folders it may include, itself among them; from the bottom up.
set(allowed_simulation simulation)
set(allowed_display display simulation)
set(allowed_scene scene simulation)
set(allowed_view view display simulation)
set(allowed_export export view display scene simulation)
set(allowed_widgets widgets)
set(allowed_settings settings widgets simulation)
set(allowed_run run display simulation)
set(allowed_app app run settings widgets export view display scene simulation)
set(without_qt simulation display scene)

set(violations "")
foreach(folder simulation display scene view export widgets settings run app)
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
