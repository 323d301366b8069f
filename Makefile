# Everyday commands over CMake presets. `make run`, `make test`, `make bench`.
JOBS ?= $(shell nproc)
# CI builds with warnings as errors.
export PLENK_WERROR := $(if $(CI),ON,OFF)

.PHONY: all deps build run test test-asan bench clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: build
	./build/default/app/PlenkGraphics

test: build
	ctest --preset default -j $(JOBS)

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	scripts/run-bench build/release/bench

clean:
	rm -rf build
