# Everyday commands over CMake presets. `make run`, `make test`, `make bench`.
JOBS ?= $(shell nproc)
# The builds inside the tests (the packages, a scratch tree) take as many jobs.
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)
# CI builds with warnings as errors.
export PLENK_WERROR := $(if $(CI),ON,OFF)

.PHONY: all deps configure build run test test-asan bench bench-check bench-build clean format check-format

all: build

deps:
	@scripts/install-deps

configure: deps
	cmake --preset default

build: configure
	cmake --build --preset default -j $(JOBS)

# Only what the program needs; `make test` and `make build` build the rest.
run: configure
	cmake --build --preset default -j $(JOBS) --target PlenkGraphics
	./build/default/app/PlenkGraphics

test: build
	ctest --preset default -j $(JOBS)

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# `make bench` prints every figure with its verdict and fails only when a benchmark cannot run;
# `make bench-check` fails also when a figure misses its target.
bench: bench-build
	scripts/run-bench build/release/bench

bench-check: bench-build
	scripts/run-bench --check build/release/bench

bench-build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# Installs the default build under PREFIX (/usr/local unless given; DESTDIR as usual). It does not
# build, so that `sudo make install` after `make build` leaves build/ to its owner.
.PHONY: install package
install:
	@test -f build/default/cmake_install.cmake || { echo "make install: nothing built; run make build first" >&2; exit 1; }
	cmake --install build/default $(if $(PREFIX),--prefix $(PREFIX))

# The Debian source and binary packages, built by dpkg-buildpackage from a copy of the sources,
# in build/package: plenk-graphics_<version>_<arch>.deb and the rest. DEB_BUILD_OPTIONS=nocheck
# builds the program without its tests.
package: deps
	rm -rf build/package
	scripts/build-package build/package

clean:
	rm -rf build

# The layout of every C++ file is .clang-format's: `make format` applies it,
# `make check-format` (which CI runs) fails on any file that differs.
format: deps
	scripts/check-format --fix

check-format: deps
	scripts/check-format

# The picture loader under libFuzzer for FUZZ_SECONDS, with more libFuzzer flags in FUZZ_FLAGS
# (-fork=4). New inputs it finds go to build/fuzz/corpus, crashes to build/fuzz/artifacts;
# fuzz/corpus holds the seeds. One allocation past 1 GiB is a finding: the largest picture
# accepted needs 512 MiB. The decoders' complaints about broken files are dropped
# (-close_fd_mask=2); the sanitizers still report.
FUZZ_SECONDS ?= 60
FUZZ_FLAGS ?=
.PHONY: fuzz
fuzz: deps
	cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLENK_WERROR=$(PLENK_WERROR)
	cmake --build build/fuzz -j $(JOBS)
	mkdir -p build/fuzz/corpus build/fuzz/artifacts
	build/fuzz/fuzz_picturefile build/fuzz/corpus fuzz/corpus -dict=fuzz/picture.dict \
		-max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 \
		-close_fd_mask=2 -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1 $(FUZZ_FLAGS)
