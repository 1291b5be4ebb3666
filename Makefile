# Entry points: make run, make test, make build.
JOBS ?= $(shell nproc)
# Rebuilds share compiled objects through ccache, which scripts/bootstrap installs. Expanded
# when a recipe runs, after bootstrap: a first run on a fresh machine configures with ccache
# too, and the next run does not rebuild everything for a changed compiler launcher.
CMAKE_GEN = -G Ninja $(if $(shell command -v ccache 2>/dev/null),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR := $(CURDIR)
# No source uses __DATE__ or __TIME__, and headers written just before a compile (the generated
# ones) are still cached.
export CCACHE_SLOPPINESS := time_macros,include_file_mtime,include_file_ctime
# A clone elsewhere reuses the objects of another: the build folder's path stays out of the hash
# (only the debug information's compile folder then names the first clone).
export CCACHE_NOHASHDIR := 1

FUZZ_SECONDS ?= 60

.PHONY: build test run bootstrap test-plain test-asan test-tsan fuzz clean install package

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build -j $(JOBS)

# Each suite builds and runs its tests (scripts/test-suites holds their options); `make test`
# builds the next suite while the tests of the one before run, and prints a line a suite.
test-plain: bootstrap
	@JOBS=$(JOBS) CMAKE_GEN="$(CMAKE_GEN)" scripts/test-suites plain

test-asan: bootstrap
	@JOBS=$(JOBS) CMAKE_GEN="$(CMAKE_GEN)" scripts/test-suites asan

test-tsan: bootstrap
	@JOBS=$(JOBS) CMAKE_GEN="$(CMAKE_GEN)" scripts/test-suites tsan

test: bootstrap
	@JOBS=$(JOBS) CMAKE_GEN="$(CMAKE_GEN)" scripts/test-suites plain asan tsan
	@echo "make test: all suites passed (plain, ASan+UBSan, TSan)"

# Every libFuzzer target for FUZZ_SECONDS (clang, ASan + UBSan). Fails on any finding and keeps
# its input in fuzz/regressions/, which the replay tests of `make test` feed again.
fuzz:
	@scripts/bootstrap
	@cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DQF40_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target qf40_fuzz_targets
	@scripts/run-fuzz build-fuzz $(FUZZ_SECONDS)

run: build
	@scripts/run

# make install [PREFIX=/usr/local] [DESTDIR=/staging]: the programs, the desktop entry, the icons
# and the .qfe file type. Without DESTDIR, afterwards run update-mime-database and
# update-desktop-database on PREFIX/share if the desktop does not notice by itself.
PREFIX ?= /usr/local
INSTALL_TARGETS := qf40-editor qf40-cli qf40-panel-sim qf40_icons qf40_package_docs

install: bootstrap
	@cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build build -j $(JOBS) --target $(INSTALL_TARGETS)
	@DESTDIR=$(DESTDIR) cmake --install build

# make package: build/qf40-editor_<version>_amd64.deb (installs to /usr) and its debug symbols
# build/qf40-editor-dbgsym_<version>_amd64.ddeb, made by CPack from the install rules, then
# checked by scripts/check-package (unpacked programs, file type, lintian, AppStream).
package:
	@scripts/bootstrap package
	@cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build -j $(JOBS) --target $(INSTALL_TARGETS) mime_type_of
	@rm -f build/qf40-editor_*.deb build/qf40-editor-dbgsym_*.ddeb
	@cd build && cpack -G DEB
	@scripts/check-package build/qf40-editor_*_amd64.deb build

clean:
	rm -rf build build-asan build-tsan build-fuzz
