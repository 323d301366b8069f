# Debian's hardening, for every build a user runs or installs: the stack protector, fortified libc
# calls, stack clash probes, control-flow protection, a position-independent program, and
# relocations made read-only once bound at start. A Debian package build takes the same flags
# from dpkg-buildflags and turns this off (debian/rules); the sanitizer build keeps its own flags.
option(PLENK_HARDENING "Build with Debian's hardening flags" ON)
if(NOT PLENK_HARDENING)
    return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# glibc fortifies only optimised code; -U first, as some compilers define it already.
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
# Both exist on x86-64; elsewhere the compiler may not have them.
check_cxx_compiler_flag(-fstack-clash-protection PLENK_HAVE_STACK_CLASH_PROTECTION)
if(PLENK_HAVE_STACK_CLASH_PROTECTION)
    add_compile_options(-fstack-clash-protection)
endif()
check_cxx_compiler_flag(-fcf-protection PLENK_HAVE_CF_PROTECTION)
if(PLENK_HAVE_CF_PROTECTION)
    add_compile_options(-fcf-protection)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
