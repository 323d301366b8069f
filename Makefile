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

# Installs the default build under PREFIX (/usr/local unless given; DESTDIR as usual). It does not
# build, so that `sudo make install` after `make build` leaves build/ to its owner.
.PHONY: install package
install:
	@test -f build/default/cmake_install.cmake || { echo "make install: nothing built; run make build first" >&2; exit 1; }
	cmake --install build/default $(if $(PREFIX),--prefix $(PREFIX))

# The Debian package, build/default/plenk-graphics_<version>_<arch>.deb.
package: build
	cmake --build --preset default --target package

clean:
	rm -rf build
