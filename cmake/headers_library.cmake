# suite_headers_library(NAME FOLDER PACKAGE TARGET): NAME, an interface
# library of a package that is headers only and portable (Boost.Math,
# nlohmann-json). The native build finds PACKAGE and links its TARGET; the
# cross build sees Debian's copy, /usr/include/FOLDER, through a folder that
# holds nothing else, so that no other host header is found in place of the
# target's.
function(suite_headers_library name folder package target)
    add_library(${name} INTERFACE)
    if(CMAKE_CROSSCOMPILING)
        set(only ${CMAKE_BINARY_DIR}/${folder}_only)
        file(MAKE_DIRECTORY ${only})
        file(CREATE_LINK /usr/include/${folder} ${only}/${folder} SYMBOLIC)
        target_include_directories(${name} SYSTEM INTERFACE ${only})
    else()
        find_package(${package} REQUIRED)
        target_link_libraries(${name} INTERFACE ${target})
    endif()
endfunction()
