cmake_minimum_required(VERSION 3.22)

# Builds the Debian package as a maintainer does, from a copy of the sources that git knows, and looks into
# it: the files and where they lie, the fields, lintian, the manual pages, the icons, the scene file type,
# the desktop entry, the software-centre description and the binary's hardening. Then builds it once more,
# later and in another folder, and expects the very same bytes.
# Run as: cmake -DSOURCE_DIR=<clone> -DWORK_DIR=<scratch folder> -DVERSION=<version> -DNEBULOR_ID=<id>
#               -P PackageContents.cmake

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

function(expect_no text pattern what)
    if(text MATCHES "${pattern}")
        message(FATAL_ERROR "${what}: ${pattern} should not match in:\n${text}")
    endif()
endfunction()

# A copy of the files that git knows (committed or not; ignored ones left out) in a folder of its own,
# every file dated now.
function(copy_sources destination)
    run(git -C ${SOURCE_DIR} ls-files --cached --others --exclude-standard)
    string(REPLACE "\n" ";" files "${output}")
    set(list "")
    foreach(file ${files})
        if(EXISTS ${SOURCE_DIR}/${file})
            string(APPEND list "${file}\n")
        endif()
    endforeach()
    file(WRITE ${WORK_DIR}/files.txt "${list}")
    file(MAKE_DIRECTORY ${destination})
    execute_process(COMMAND tar -C ${SOURCE_DIR} -cf - -T ${WORK_DIR}/files.txt
                    COMMAND tar -xmf - -C ${destination}
                    RESULTS_VARIABLE results)
    if(NOT results STREQUAL "0;0")
        message(FATAL_ERROR "Copying the sources to ${destination} failed: ${results}")
    endif()
endfunction()

# dpkg-buildpackage in the folder, with any compiler launcher of the caller's taken away: the package is
# built with the tools it names and nothing else.
cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
function(build_package folder)
    cmake_parse_arguments(PARSE_ARGV 1 build "" "" "ENVIRONMENT;OPTIONS")
    set(log ${folder}/../build.log)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=CMAKE_CXX_COMPILER_LAUNCHER
                            --unset=CMAKE_C_COMPILER_LAUNCHER ${build_ENVIRONMENT}
                            dpkg-buildpackage -us -uc -j${jobs} ${build_OPTIONS}
                    WORKING_DIRECTORY ${folder} RESULT_VARIABLE result OUTPUT_FILE ${log} ERROR_FILE ${log})
    if(NOT result EQUAL 0)
        file(READ ${log} output)
        string(LENGTH "${output}" length)
        if(length GREATER 20000)
            math(EXPR start "${length} - 20000")
            string(SUBSTRING "${output}" ${start} -1 output)
        endif()
        message(FATAL_ERROR "dpkg-buildpackage in ${folder} failed; the end of ${log}:\n${output}")
    endif()
endfunction()

# Width and height of a PNG, from its header.
function(png_size file result)
    file(READ ${file} header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING ${header} 0 8 width)
    string(SUBSTRING ${header} 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    set(${result} "${width}x${height}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(first ${WORK_DIR}/first/nebulor)
copy_sources(${first})
# Sources and binaries, so that lintian looks at the source package too.
build_package(${first})

run(dpkg-parsechangelog -l ${SOURCE_DIR}/debian/changelog -S Version)
string(STRIP "${output}" changelog_version)
if(NOT changelog_version STREQUAL VERSION)
    message(FATAL_ERROR "debian/changelog is at ${changelog_version}, the program at ${VERSION}")
endif()
set(package ${WORK_DIR}/first/nebulor_${VERSION}_amd64.deb)
set(debug_package ${WORK_DIR}/first/nebulor-dbgsym_${VERSION}_amd64.deb)
if(NOT EXISTS ${debug_package})
    set(debug_package ${WORK_DIR}/first/nebulor-dbgsym_${VERSION}_amd64.ddeb)
endif()
foreach(made ${package} ${debug_package})
    if(NOT EXISTS ${made})
        file(GLOB built ${WORK_DIR}/first/*)
        message(FATAL_ERROR "dpkg-buildpackage made no ${made}, only:\n${built}")
    endif()
endforeach()

# lintian at every level, pedantic and experimental included; errors and warnings fail unless the overrides
# in debian/ name them with their reason.
run(lintian --pedantic -EviIL +pedantic --fail-on error,warning ${WORK_DIR}/first/nebulor_${VERSION}_amd64.changes)
message(STATUS "lintian:\n${output}")

# The files, and where they lie: the program in /usr/lib/nebulor with a relative link in /usr/bin, the rest
# under /usr/share.
run(dpkg-deb --contents ${package})
set(contents "${output}")
set(expected
    "./usr/bin/nebulor -> ../lib/nebulor/nebulor"
    ./usr/lib/nebulor/nebulor
    ./usr/share/nebulor/Nebulor.hlp
    ./usr/share/mime/packages/nebulor.xml
    ./usr/share/applications/${NEBULOR_ID}.desktop
    ./usr/share/metainfo/${NEBULOR_ID}.metainfo.xml
    ./usr/share/man/man1/nebulor.1.gz
    ./usr/share/man/sl/man1/nebulor.1.gz
    ./usr/share/doc/nebulor/copyright
    ./usr/share/doc/nebulor/changelog.gz)
file(GLOB scenes RELATIVE ${SOURCE_DIR}/scenes ${SOURCE_DIR}/scenes/*.nbl)
foreach(scene ${scenes})
    list(APPEND expected ./usr/share/nebulor/scenes/${scene})
endforeach()
foreach(icon apps/${NEBULOR_ID} mimetypes/application-x-nebulor-scene)
    list(APPEND expected ./usr/share/icons/hicolor/scalable/${icon}.svg)
    foreach(size 48 64 128 256)
        list(APPEND expected ./usr/share/icons/hicolor/${size}x${size}/${icon}.png)
    endforeach()
endforeach()
foreach(path ${expected})
    string(FIND "${contents}" " ${path}\n" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${path} is not in the package:\n${contents}")
    endif()
endforeach()
string(REGEX MATCHALL " \\./[^\n]*" paths "${contents}")
foreach(path ${paths})
    if(NOT path MATCHES "^ \\./(usr/((lib/|bin/)?|bin/nebulor -> .*|lib/nebulor/(nebulor)?|share/.*))?$")
        message(FATAL_ERROR "${path}: only the program lies outside /usr/share")
    endif()
endforeach()

# What the binary links, found by dpkg-shlibdeps, and what Qt loads by itself.
run(dpkg-deb --field ${package} Version Architecture Depends Recommends)
expect("${output}" "Version: ${VERSION}\n" "fields")
expect("${output}" "Architecture: amd64\n" "fields")
expect("${output}" "Depends: [^\n]*libqt6widgets6 \\(>= [^)]+\\)" "Depends")
expect("${output}" "Depends: [^\n]*qt6-qpa-plugins" "Depends")
expect("${output}" "Recommends: [^\n]*qt6-wayland" "Recommends")
expect("${output}" "Recommends: [^\n]*qt6-translations-l10n" "Recommends")

set(root ${WORK_DIR}/root)
run(dpkg-deb --extract ${package} ${root})
set(program ${root}/usr/lib/nebulor/nebulor)

# Debian's hardening, and a binary stripped of its symbols and of the compiler's notes. hardening-check
# also looks for stack clash protection and control flow integrity, which bookworm's build flags do not
# ask for, so its verdict is read line by line.
execute_process(COMMAND hardening-check ${program} OUTPUT_VARIABLE output ERROR_VARIABLE output)
message(STATUS "${output}")
foreach(feature "Position Independent Executable" "Stack protected" "Fortify Source functions"
                "Read-only relocations" "Immediate binding")
    expect("${output}" "${feature}: yes" "hardening-check")
endforeach()
run(readelf --sections --wide ${program})
expect("${output}" " \\.note\\.gnu\\.build-id " "sections")
expect_no("${output}" " \\.(comment|symtab|debug_[a-z]+) " "sections")

# The packaged program answers on a terminal without a display.
run(${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${program} --version)
expect("${output}" "^nebulor ${VERSION}\n.*GNU GPL, različica 3 ali poznejša" "--version")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${program} --bogus
                RESULT_VARIABLE result ERROR_VARIABLE output)
if(NOT result EQUAL 1)
    message(FATAL_ERROR "nebulor --bogus without a display ended with ${result}:\n${output}")
endif()
expect("${output}" "Neznana možnost »bogus«" "nebulor --bogus")

# The help document is the one of the sources, moved, not changed.
file(SHA256 ${SOURCE_DIR}/resources/Nebulor.html help_source)
file(SHA256 ${root}/usr/share/nebulor/Nebulor.hlp help_installed)
if(NOT help_source STREQUAL help_installed)
    message(FATAL_ERROR "/usr/share/nebulor/Nebulor.hlp is not resources/Nebulor.html")
endif()

# The manual pages render without a warning from groff (as lintian asks man), and have a whatis entry.
foreach(page man/man1/nebulor.1.gz man/sl/man1/nebulor.1.gz)
    set(page ${root}/usr/share/${page})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
                            man --warnings -E UTF-8 -l -Tutf8 -Z ${page}
                    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE warnings)
    if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
        message(FATAL_ERROR "man -l ${page} (${result}):\n${warnings}")
    endif()
    run(lexgrog ${page})
    expect("${output}" ": \"nebulor - [^\"]+\"" "whatis entry")
endforeach()
run(${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80 man -l ${root}/usr/share/man/man1/nebulor.1.gz)
foreach(section NAME SYNOPSIS DESCRIPTION OPTIONS "SCENE FILES" "EXIT STATUS" FILES EXAMPLES)
    expect("${output}" "\n${section}\n" "English manual page")
endforeach()
expect("${output}" "\n +/usr/share/nebulor/Nebulor.hlp\n" "English manual page")
run(${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80 man -l ${root}/usr/share/man/sl/man1/nebulor.1.gz)
foreach(section IME POVZETEK OPIS MOŽNOSTI "DATOTEKE S SCENAMI" "IZHODNO STANJE" DATOTEKE PRIMERI)
    expect("${output}" "\n${section}\n" "Slovenian manual page")
endforeach()

# Icons: each drawing, and its renderings at their sizes.
set(icons ${root}/usr/share/icons/hicolor)
foreach(icon apps/${NEBULOR_ID} mimetypes/application-x-nebulor-scene)
    file(READ ${icons}/scalable/${icon}.svg drawing)
    expect("${drawing}" "<svg " "${icon}.svg")
    foreach(size 48 64 128 256)
        png_size(${icons}/${size}x${size}/${icon}.png rendered)
        if(NOT rendered STREQUAL "${size}x${size}")
            message(FATAL_ERROR "${size}x${size}/${icon}.png is ${rendered} pixels")
        endif()
    endforeach()
endforeach()

# The scene file type, as the MIME database that the package triggers builds it, with its own icon.
run(update-mime-database ${root}/usr/share/mime)
file(READ ${root}/usr/share/mime/globs2 globs)
expect("${globs}" "[0-9]+:application/x-nebulor-scene:\\*\\.nbl\n" "MIME globs")
file(READ ${root}/usr/share/mime/icons mime_icons)
expect("${mime_icons}" "(^|\n)application/x-nebulor-scene:application-x-nebulor-scene\n" "MIME icons")
file(READ ${root}/usr/share/mime/application/x-nebulor-scene.xml type)
expect("${type}" "<comment>Nebulor scene</comment>" "English comment")
expect("${type}" "<comment xml:lang=\"sl\">Scena za Nebulor</comment>" "Slovenian comment")

# The desktop entry, named after the component id, naming the program's icon.
set(entry ${root}/usr/share/applications/${NEBULOR_ID}.desktop)
run(desktop-file-validate ${entry})
expect_no("${output}" "." "desktop-file-validate")
file(READ ${entry} desktop)
expect("${desktop}" "\nExec=nebulor %f\n" "desktop entry")
expect("${desktop}" "\nIcon=${NEBULOR_ID}\n" "desktop entry")
expect("${desktop}" "\nMimeType=application/x-nebulor-scene;\n" "desktop entry")

# The software-centre description: valid with pedantic checks, its id the desktop entry's name, its licence,
# and its newest release the changelog's.
set(metainfo ${root}/usr/share/metainfo/${NEBULOR_ID}.metainfo.xml)
run(appstreamcli validate --pedantic --no-net ${metainfo})
expect_no("${output}" "\n[EWIP]: " "appstreamcli validate")
file(READ ${metainfo} description)
expect("${description}" "<id>${NEBULOR_ID}</id>" "metainfo")
expect("${description}" "<launchable type=\"desktop-id\">${NEBULOR_ID}.desktop</launchable>" "metainfo")
expect("${description}" "<project_license>GPL-3.0-or-later</project_license>" "metainfo")
expect("${description}" "<developer_name>[^<]+</developer_name>" "metainfo")
expect("${description}" "<content_rating type=\"oars-1\\.1\"" "metainfo")
run(dpkg-parsechangelog -l ${SOURCE_DIR}/debian/changelog -S Timestamp)
string(STRIP "${output}" timestamp)
run(date -u -d @${timestamp} +%Y-%m-%d)
string(STRIP "${output}" changelog_date)
string(REGEX MATCH "<release [^>]*>" newest "${description}")
expect("${newest}" "version=\"${VERSION}\"" "newest release")
expect("${newest}" "date=\"${changelog_date}\"" "newest release")

# The same sources built again, later, in a folder of another name and depth, in another time zone, and
# only the binaries, as the README says: the same bytes.
set(second ${WORK_DIR}/second/again/nebulor-sources)
copy_sources(${second})
build_package(${second} ENVIRONMENT TZ=XYZ-13 OPTIONS -b)
get_filename_component(again ${second} DIRECTORY)
foreach(made ${package} ${debug_package})
    get_filename_component(name ${made} NAME)
    file(SHA256 ${made} one)
    file(SHA256 ${again}/${name} other)
    if(NOT one STREQUAL other)
        foreach(build first other)
            set(tree ${WORK_DIR}/compare/${build})
            file(MAKE_DIRECTORY ${tree})
            if(build STREQUAL first)
                set(file ${made})
            else()
                set(file ${again}/${name})
            endif()
            execute_process(COMMAND dpkg-deb --raw-extract ${file} ${tree})
        endforeach()
        execute_process(COMMAND diff -r ${WORK_DIR}/compare/first ${WORK_DIR}/compare/other
                        OUTPUT_VARIABLE differences ERROR_VARIABLE differences)
        message(FATAL_ERROR "${name} differs between the two builds:\n${differences}")
    endif()
endforeach()

# The build trees are large; the packages stay for a look.
file(REMOVE_RECURSE ${first} ${second} ${WORK_DIR}/root)
