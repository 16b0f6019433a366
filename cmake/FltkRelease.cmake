# The FLTK releases the tree is built with from source: the SHA-256 of each
# release's source archive's tar stream, and where the release tag's archive
# is found. fltk_release(VERSION) sets FLTK_TAR_SHA256 and FLTK_RELEASE_URL;
# without a call they name the release of the Windows build.
set(FLTK_WINDOWS_VERSION 1.3.11)
set(FLTK_VENDORED_VERSIONS 1.3.11 1.4.5)
set(FLTK_TAR_SHA256_1.3.11 cad015d65a8f403f48a7ee93c85551b790bddf9163051465e8b9004ec5ee4160)
set(FLTK_TAR_SHA256_1.4.5 3b8515935dc779facf1cb0cf2ea9be9b95a63b23b5f03dfa8fa944d78543dc25)

macro(fltk_release version)
  if(NOT DEFINED FLTK_TAR_SHA256_${version})
    message(FATAL_ERROR "FLTK ${version} is not one of the releases this tree builds from "
                        "source (${FLTK_VENDORED_VERSIONS})")
  endif()
  set(FLTK_TAR_SHA256 ${FLTK_TAR_SHA256_${version}})
  set(FLTK_RELEASE_URL https://github.com/fltk/fltk/archive/refs/tags/release-${version}.tar.gz)
endmacro()

fltk_release(${FLTK_WINDOWS_VERSION})
