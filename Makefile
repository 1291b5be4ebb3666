# Entry points: make run, make test, make build.
JOBS ?= $(shell nproc)
CMAKE_GEN := -G Ninja

FUZZ_SECONDS ?= 60

.PHONY: build test run bootstrap test-plain test-asan test-tsan fuzz clean

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build -j $(JOBS)

test-plain: build
	@cd build && ctest --output-on-failure -j $(JOBS)

# Qt-based code under AddressSanitizer + UndefinedBehaviorSanitizer.
test-asan: bootstrap
	@cmake -S . -B build-asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQF40_SANITIZE=address >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest --output-on-failure -j $(JOBS)

# The standard-library layers (no Qt) under ThreadSanitizer.
test-tsan: bootstrap
	@cmake -S . -B build-tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQF40_SANITIZE=thread -DQF40_WITH_QT=OFF >/dev/null
	@cmake --build build-tsan -j $(JOBS)
	@cd build-tsan && ctest --output-on-failure -j $(JOBS) -L tsan

test: test-plain test-asan test-tsan
	@echo "make test: all suites passed (plain, ASan+UBSan, TSan)"

# Every libFuzzer target for FUZZ_SECONDS (clang, ASan + UBSan). Fails on any finding and keeps
# its input in fuzz/regressions/, which the replay tests of `make test` feed again.
fuzz:
	@scripts/bootstrap fuzz
	@cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DQF40_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target qf40_fuzz_targets
	@scripts/run-fuzz build-fuzz $(FUZZ_SECONDS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found. Run the editor under a virtual X server:"; \
	  echo "  xvfb-run -a -s '-screen 0 1024x768x24' build/bin/qf40-editor"; \
	  exit 1; \
	fi
	@build/bin/qf40-editor

clean:
	rm -rf build build-asan build-tsan build-fuzz
