# The FLTK release that the Windows build is made with: the SHA-256 of its
# source archive's tar stream, and where the release tag's archive is found.
set(FLTK_TAR_SHA256 ce3deb9ab1da2bc540e1591ab24441eb20e80cec8f8d6cc8f0444ef7c85bd06f)
set(FLTK_RELEASE_URL https://github.com/fltk/fltk/archive/refs/tags/release-1.3.9.tar.gz)
