# Boost (Asio, Beast) and nlohmann/json for the Windows build, under the names
# of the targets the Linux build finds. Both are header-only, so Debian's Linux
# packages serve. The toolchain keeps finds inside MinGW's root, and
# /usr/include as a whole holds the Linux C library: a folder of links to these
# two alone is their include folder, as tools/check-windows-syntax does it.
set(linkedHeaders ${CMAKE_BINARY_DIR}/header-libraries)
file(MAKE_DIRECTORY ${linkedHeaders})
foreach(folderAndPackage boost|libboost-dev nlohmann|nlohmann-json3-dev)
  string(REPLACE "|" ";" folderAndPackage ${folderAndPackage})
  list(GET folderAndPackage 0 folder)
  list(GET folderAndPackage 1 package)
  if(NOT IS_DIRECTORY /usr/include/${folder})
    message(FATAL_ERROR "no /usr/include/${folder}: install ${package}")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${linkedHeaders}/${folder} SYMBOLIC)
endforeach()

# Asio on Windows needs Winsock, and the oldest Windows it may count on: 10.
# Boost's texts of Windows' errors come in UTF-8, as every text inside the
# programs, not in the ANSI code page.
add_library(Boost::headers INTERFACE IMPORTED)
set_target_properties(Boost::headers PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${linkedHeaders}
    INTERFACE_COMPILE_DEFINITIONS "_WIN32_WINNT=0x0A00;BOOST_SYSTEM_USE_UTF8"
    INTERFACE_LINK_LIBRARIES "ws2_32;mswsock")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${linkedHeaders})
