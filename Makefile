# Entry points; CMake does the building. `make run` and `make test` install
# whatever they need first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps test-deps build run test package fuzz clean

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

# The transform's fuzzer for FUZZ_SECONDS (ten minutes unless told); what it
# finds stays in $(BUILD)/fuzz for the next run.
FUZZ_SECONDS ?= 600
fuzz: test-deps
	$(CONFIGURE) -DBUILD_TESTING=ON -DREQUIRE_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS) --target websafe_fuzzer
	sh tests/fuzz/run-fuzzer.sh $(BUILD)/tests/fuzz/websafe_fuzzer tests/fuzz/corpus \
	  $(BUILD)/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)
