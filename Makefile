# Entry points; CMake does the building. `make run` and `make test` install
# whatever they need first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps test-deps build run test package windows fuzz bench clean

all: build

deps:
	sh scripts/install-deps.sh run

test-deps:
	sh scripts/install-deps.sh run test

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps
	$(CONFIGURE) -DREQUIRE_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target vornfltk

run: build
	./$(BUILD)/vornfltk

# The Debian package, without the test programs.
package:
	sh scripts/install-deps.sh run package
	$(CONFIGURE) -DREQUIRE_TESTS=OFF -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS) --target package

test: test-deps
	$(CONFIGURE) -DBUILD_TESTING=ON -DREQUIRE_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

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
BENCH_BUILD ?= build-bench
bench: test-deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
	  -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=ON -DREQUIRE_TESTS=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	./$(BENCH_BUILD)/bench/vornfltk_bench
	sh bench/x11-timing.sh $(BENCH_BUILD)

clean:
	rm -rf $(BUILD)
