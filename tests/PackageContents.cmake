cmake_minimum_required(VERSION 3.22)

# Builds the Debian package from the build tree and checks what it holds: the file list, its
# dependencies, the scene file type, the desktop entry and the software-centre description; lintian
# must find no error in it.
# Run as: cmake -DBUILD_DIR=<release tree> -DWORK_DIR=<empty folder> -DVERSION=<version> -P PackageContents.cmake

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command} failed:\n${output}")
    endif()
    set(output "${output}" PARENT_SCOPE)
endfunction()

function(expect text pattern what)
    if(NOT text MATCHES "${pattern}")
        message(FATAL_ERROR "${what}: no match for ${pattern} in:\n${text}")
    endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
run(${CMAKE_CPACK_COMMAND} -G DEB -B ${WORK_DIR} --config ${BUILD_DIR}/CPackConfig.cmake)
set(package ${WORK_DIR}/nebulor_${VERSION}_amd64.deb)
if(NOT EXISTS ${package})
    message(FATAL_ERROR "cpack made no ${package}:\n${output}")
endif()

run(dpkg-deb --contents ${package})
foreach(path
        "./usr/bin/nebulor -> ../lib/nebulor/nebulor"
        ./usr/lib/nebulor/nebulor
        ./usr/lib/nebulor/Nebulor.hlp
        ./usr/share/nebulor/scenes/soncni-sistem.nbl
        ./usr/share/mime/packages/nebulor.xml
        ./usr/share/applications/nebulor.desktop
        ./usr/share/metainfo/io.github.nebulor.Nebulor.metainfo.xml
        ./usr/share/icons/hicolor/128x128/apps/nebulor.png
        ./usr/share/doc/nebulor/copyright)
    string(FIND "${output}" " ${path}\n" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${path} is not in the package:\n${output}")
    endif()
endforeach()
string(REGEX MATCHALL " \\./[^\n]*" paths "${output}")
foreach(path ${paths})
    if(NOT path MATCHES "^ \\./usr/((lib/|bin/)?|bin/.+|lib/nebulor/.*|share/.*)$")
        message(FATAL_ERROR "${path} lies outside /usr/bin, /usr/lib/nebulor and /usr/share")
    endif()
endforeach()

# What the binary links, found by dpkg-shlibdeps, and the platform plugin that Qt loads by itself.
run(dpkg-deb --field ${package} Depends)
expect("${output}" "libqt6widgets6 \\(>= [^)]+\\)" "Depends")
expect("${output}" "qt6-qpa-plugins" "Depends")

set(root ${WORK_DIR}/root)
run(dpkg-deb --extract ${package} ${root})

# The scene file type, as the MIME database that the package triggers builds it.
run(update-mime-database ${root}/usr/share/mime)
file(READ ${root}/usr/share/mime/globs2 globs)
expect("${globs}" "[0-9]+:application/x-nebulor-scene:\\*\\.nbl\n" "MIME globs")
file(READ ${root}/usr/share/mime/application/x-nebulor-scene.xml type)
expect("${type}" "<comment>Nebulor scene</comment>" "English comment")
expect("${type}" "<comment xml:lang=\"sl\">Scena za Nebulor</comment>" "Slovenian comment")

set(entry ${root}/usr/share/applications/nebulor.desktop)
run(desktop-file-validate ${entry})
file(READ ${entry} desktop)
expect("${desktop}" "\nExec=nebulor %f\n" "desktop entry")
expect("${desktop}" "\nMimeType=application/x-nebulor-scene;\n" "desktop entry")

run(appstreamcli validate --no-net ${root}/usr/share/metainfo/io.github.nebulor.Nebulor.metainfo.xml)
run(lintian --fail-on error ${package})
