# Entry points; CMake does the building. `make run` and `make test` install
# whatever they need first.
BUILD ?= build
JOBS ?= $(shell nproc)
# Tests run side by side, twice as many as there are cores: most of a window
# or peer test is waiting (for another client, for a limit under test to
# pass), so at one test a core the cores stand idle for more than half the
# run.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))

.PHONY: all deps test-deps build run check test test-sanitize sanitize-configure test-fltk fltk-tree test-chroot package windows fuzz bench clean

all: build

# The FLTK the program is built against: the release's own package. FLTK=1.4
# installs libfltk1.4-dev (Debian 13 and later: X11 and Wayland, Cairo, Pango;
# it brings HiDPI scaling), FLTK=1.3 libfltk1.3-dev; the two replace each
# other. Without FLTK, whichever of them is installed stays, and a system with
# neither gets 1.3. A release built here from its vendored archive is
# FLTK_SOURCE (test-fltk, below).
FLTK ?=
ifneq ($(filter-out 1.3 1.4,$(FLTK)),)
$(error FLTK=$(FLTK): FLTK names the release's package, 1.3 or 1.4; a vendored release is FLTK_SOURCE=$(FLTK))
endif
FLTK_DEPS = fltk$(if $(FLTK),-$(FLTK))

deps:
	sh scripts/install-deps.sh run $(FLTK_DEPS)

test-deps:
	sh scripts/install-deps.sh run test $(FLTK_DEPS)

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps
	$(CONFIGURE) -DREQUIRE_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target vornfltk

run: build
	./$(BUILD)/vornfltk

# The Debian package, without the test programs.
package:
	sh scripts/install-deps.sh run package $(FLTK_DEPS)
	$(CONFIGURE) -DREQUIRE_TESTS=OFF -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS) --target package

# Before a commit: the unit, window, peer, Wayland and style tests against the
# installed FLTK, as any user: no root, nothing installed, no network
# (`make test-deps` installs what they need, once). A part whose tools are
# missing would be left out by the configure, so it fails here instead.
check:
	$(CONFIGURE) -DBUILD_TESTING=ON -DREQUIRE_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target check_tests
	for label in unit window style; do \
	  ctest --test-dir $(BUILD) -N -L "^$$label$$" | grep -q '^Total Tests: [1-9]' || \
	  { echo "no $$label tests in $(BUILD): the configure above says what is missing"; exit 1; }; \
	done
	ctest --test-dir $(BUILD) -L '^(unit|window|wayland|style)$$' --output-on-failure -j $(TEST_JOBS)

# The whole suite against the system's FLTK, and its window tests under the
# sanitizers (test-sanitize); then, for each release in FLTK_VERSIONS (none
# unless told; .ci/run names 1.3.11 and 1.4.5), the X11 window and peer tests
# against that FLTK, plain and under the sanitizers (test-fltk); then, for
# each RELEASE:FLTK in CHROOT_LEGS (none unless told; .ci/run names
# trixie:1.3 and trixie:1.4), the window and peer tests in that Debian
# release against its FLTK package (test-chroot). Each build tree after the
# first is built while the tests before it run (scripts/tests-beside-build.sh).
FLTK_VERSIONS ?=
CHROOT_LEGS ?=
test: test-deps
	$(CONFIGURE) -DBUILD_TESTING=ON -DREQUIRE_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	$(MAKE) sanitize-configure SANITIZE_FROM=$(BUILD)
	sh scripts/tests-beside-build.sh $(SANITIZE_BUILD)/build.log "$(SANITIZED_TREE)" \
	  ctest --test-dir $(BUILD) --output-on-failure -j $(TEST_JOBS)
	$(MAKE) test-sanitize SANITIZE_FROM=$(BUILD) NEXT_FLTK=$(firstword $(FLTK_VERSIONS))
	set -- $(FLTK_VERSIONS); while [ $$# -gt 0 ]; do version=$$1; shift; \
	  $(MAKE) test-fltk FLTK_SOURCE=$$version NEXT_FLTK=$${1:-} || exit 1; done
	for leg in $(CHROOT_LEGS); do \
	  $(MAKE) test-chroot DEBIAN=$${leg%:*} FLTK=$${leg#*:} || exit 1; done

# Every window test (label `window`: the gui and peer tests) once more under
# AddressSanitizer, with leak checking, and UndefinedBehaviorSanitizer, in a
# build tree of its own beside SANITIZE_FROM (configured first, as `make test`
# and `make test-fltk` do) and with its FLTK. Each test is a CTest test of its
# own, as in the plain tree, so CTest spreads them over the jobs. With
# NEXT_FLTK, the tree of that FLTK release (fltk-tree) is built beside them.
SANITIZE_FROM ?= $(BUILD)
SANITIZE_BUILD = $(SANITIZE_FROM)-sanitize
SANITIZED_TREE = cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target window_tests
NEXT_FLTK ?=
test-sanitize: sanitize-configure
	$(SANITIZED_TREE)
	sh scripts/tests-beside-build.sh $(BUILD)-fltk-$(NEXT_FLTK)/build.log \
	  "$(if $(NEXT_FLTK),$(MAKE) fltk-tree FLTK_SOURCE=$(NEXT_FLTK))" \
	  ctest --test-dir $(SANITIZE_BUILD) -L '^window$$' --no-tests=error --output-on-failure \
	  -j $(TEST_JOBS)

sanitize-configure: test-deps
	@test -f $(SANITIZE_FROM)/fltk-for-sanitizers.cmake || \
	  { echo "$(SANITIZE_FROM) is not configured: run make test or make check first"; exit 1; }
	cmake -S . -B $(SANITIZE_BUILD) -C $(SANITIZE_FROM)/fltk-for-sanitizers.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DREQUIRE_TESTS=ON -DSANITIZE=ON

# The tests in FLTK_TEST_DIRS against FLTK $(FLTK_SOURCE) (1.3.11 or 1.4.5),
# built from its vendored archive once in a build tree of its own (with 1.4,
# built for Wayland and X11, also the Wayland tests, the native window among
# them, and the layer check of that build's Wayland files), then the window
# tests under the sanitizers against the same FLTK.
FLTK_SOURCE ?= 1.4.5
FLTK_BUILD = $(BUILD)-fltk-$(FLTK_SOURCE)
FLTK_TEST_DIRS ?= tests/gui tests/peers $(if $(filter 1.4%,$(FLTK_SOURCE)),tests/wayland tests/style)
# The labels of those folders' tests, run as one CTest run, so that the
# tests of one folder fill the time the last of another takes.
FLTK_TEST_LABELS ?= window$(if $(filter 1.4%,$(FLTK_SOURCE)),|wayland|style)
test-fltk: fltk-tree
	$(MAKE) sanitize-configure SANITIZE_FROM=$(FLTK_BUILD)
	sh scripts/tests-beside-build.sh $(FLTK_BUILD)-sanitize/build.log \
	  "cmake --build $(FLTK_BUILD)-sanitize -j $(JOBS) --target window_tests" \
	  ctest --test-dir $(FLTK_BUILD) -L '^($(FLTK_TEST_LABELS))$$' --no-tests=error \
	  --output-on-failure -j $(TEST_JOBS)
	$(MAKE) test-sanitize SANITIZE_FROM=$(FLTK_BUILD) NEXT_FLTK=$(NEXT_FLTK)

# The tree of test-fltk: that FLTK and the test programs of FLTK_TEST_DIRS.
fltk-tree:
	sh scripts/install-deps.sh run test fltk-source $(FLTK_DEPS)
	cmake -S . -B $(FLTK_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
	  -DREQUIRE_TESTS=ON -DFLTK_FROM_SOURCE=$(FLTK_SOURCE)
	cmake --build $(FLTK_BUILD) -j $(JOBS) --target fltk_x11
	for dir in $(FLTK_TEST_DIRS); do $(MAKE) -C $(FLTK_BUILD)/$$dir -j $(JOBS) all || exit 1; done

# The X11 window and peer tests of this commit (committed work only) in a
# Debian DEBIAN system (trixie unless told) made with debootstrap in
# CHROOT_DIR, against that release's FLTK package: FLTK=1.3 (unless told) or
# FLTK=1.4. The system is made once and used again. Needs root (or sudo).
DEBIAN ?= trixie
CHROOT_DIR ?= build-chroot-$(DEBIAN)
test-chroot:
	sh scripts/install-deps.sh chroot
	bash tests/debian/chroot-tests.sh $(DEBIAN) $(or $(FLTK),1.3) $(CHROOT_DIR) $(JOBS) $(TEST_JOBS)

# vornfltk.exe for 64-bit Windows with its zip and installer, cross-built with
# MinGW-w64 in a build tree of its own; FLTK is built there once, from source.
WINDOWS_BUILD ?= build-windows
windows:
	sh scripts/install-deps.sh windows
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The transform's fuzzer for FUZZ_SECONDS (ten minutes unless told); what it
# finds stays in $(BUILD)/fuzz for the next run.
FUZZ_SECONDS ?= 600
fuzz: test-deps
	$(CONFIGURE) -DBUILD_TESTING=ON -DREQUIRE_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS) --target websafe_fuzzer
	sh tests/fuzz/run-fuzzer.sh $(BUILD)/tests/fuzz/websafe_fuzzer tests/fuzz/corpus \
	  $(BUILD)/fuzz $(FUZZ_SECONDS)

# The benchmarks in a Release build of their own (-O2), so that no timing comes
# from the test build; then the X11 timings of the real window.
# BENCH_FLTK=1.3.11 or 1.4.5 times the program built against that FLTK release
# (from its vendored archive) instead of the system's.
BENCH_FLTK ?=
BENCH_BUILD ?= build-bench$(if $(BENCH_FLTK),-fltk-$(BENCH_FLTK))
bench:
	sh scripts/install-deps.sh run test $(if $(BENCH_FLTK),fltk-source)
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
	  -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=ON -DREQUIRE_TESTS=ON \
	  $(if $(BENCH_FLTK),-DFLTK_FROM_SOURCE=$(BENCH_FLTK))
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	./$(BENCH_BUILD)/bench/vornfltk_bench
	sh bench/x11-timing.sh $(BENCH_BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-fltk-*
