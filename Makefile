# Dorvel: `make run` starts the program on the built-in demo console,
# `make test` builds and runs every test. Both install what is missing first.
BUILD      ?= build
BENCH_DIR  ?= build-bench
FUZZ_DIR   ?= build-fuzz
ASAN_DIR   ?= build-asan
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
PREFIX     ?= /usr/local
RELEASE_DIR ?= build-release

.PHONY: deps configure build run test test-asan bench fuzz pictures install release clean

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Starts Dorvel on the built-in demo console (a simulated XR18 in the
# program; DORVEL_DEMO_MODEL=X32 picks another model). Without a display,
# run it under xvfb-run.
run: build
	$(BUILD)/bin/Dorvel --demo

# A build configured with the tests switched off (DORVEL_TESTS=OFF) says so
# before anything is built; a build with no tests fails rather than passing
# on nothing.
test: configure
	@bash scripts/tests-switched-on.sh $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j $(JOBS)

# The pictures the picture-writing tests draw (tests/picture-writers.txt),
# into $(BUILD)/pictures, for a person to look at.
pictures: configure
	@bash scripts/tests-switched-on.sh $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)
	bash scripts/pictures.sh $(BUILD) $(BUILD)/pictures

# The whole suite, the real-window tier included, with everything built
# with AddressSanitizer and UndefinedBehaviorSanitizer in a folder of its
# own. Every process the tests start, the test programs and the programs
# they start alike, writes what AddressSanitizer and its leak check find to
# $(ASAN_DIR)/sanitizer/report.<pid>; a report there fails the run, as a
# failing test does (scripts/sanitizer-verdict.sh decides, and says why a
# leak check that gave up is run again rather than counted).
# tests/sanitizers/leaks.supp names the outside libraries whose own leaks
# are left out. Undefined behaviour ends the process at once, its report
# beside AddressSanitizer's in the same folder, tied to its test alike
# (every program of this build points the undefined-behaviour runtime at
# ASAN_OPTIONS' log_path as it loads: cmake/sanitizer/UbsanReportPath.cpp).
SANITIZER_LOG = $(abspath $(ASAN_DIR))/sanitizer/report
test-asan: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVEL_SANITIZE=ON -DDORVEL_WERROR=OFF
	@bash scripts/tests-switched-on.sh $(ASAN_DIR)
	cmake --build $(ASAN_DIR) -j $(JOBS)
	@rm -rf $(ASAN_DIR)/sanitizer && mkdir -p $(ASAN_DIR)/sanitizer
	@export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:log_path=$(SANITIZER_LOG) \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/leaks.supp:print_suppressions=0 \
	  QT_QPA_PLATFORM=offscreen; \
	  (cd $(ASAN_DIR) && ctest --output-on-failure --no-tests=error -j $(JOBS)); \
	  bash scripts/sanitizer-verdict.sh $(ASAN_DIR) $$?

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORVEL_TESTS=OFF -DDORVEL_BENCH=ON -DDORVEL_WERROR=OFF
	cmake --build $(BENCH_DIR) -j $(JOBS)
	bash scripts/run-benches.sh $(BENCH_DIR)

# libFuzzer targets, built with clang; each runs FUZZ_SECONDS seconds from
# its seeds (fuzz/seeds/<target>, real files of its format) with the
# dictionary of its format (fuzz/dict/<target>.dict) where there is one.
# What a target finds (crash-…, leak-…, timeout-…, slow-unit-…) is written
# into $(FUZZ_DIR)/findings/<target>/, never into the checkout.
fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDORVEL_TESTS=OFF -DDORVEL_FUZZ=ON -DDORVEL_WERROR=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	bash scripts/run-fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# Installs Dorvel and dorvel-mcp side by side into $(PREFIX)/bin, with
# build-info.json, the desktop's menu entry and the icon; DESTDIR is honoured.
# The owner of the build folder builds the two programs first. Root (sudo
# make install) or another user builds nothing: a build would leave files
# of theirs in the folder (ninja's log among them) that its owner can no
# longer write. They install what the owner built.
install:
	@if [ "$$(id -u)" != 0 ] && { [ ! -e "$(BUILD)" ] || [ "$$(stat -c %u "$(BUILD)")" = "$$(id -u)" ]; }; then \
	  $(MAKE) --no-print-directory configure && \
	  echo "cmake --build $(BUILD) -j $(JOBS) --target Dorvel dorvel-mcp" && \
	  cmake --build $(BUILD) -j $(JOBS) --target Dorvel dorvel-mcp; \
	fi
	@if [ ! -x "$(BUILD)/bin/Dorvel" ] || [ ! -x "$(BUILD)/bin/dorvel-mcp" ] || [ ! -f "$(BUILD)/cmake_install.cmake" ]; then \
	  echo "install: nothing is built in $(BUILD); run 'make build' first (as yourself, not as root)" >&2; exit 1; \
	fi
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A signed release the updater installs, from a Release build numbered
# BUILD_NUMBER; the secret key is the file named by DORVEL_RELEASE_KEY.
# RELEASE_URL: where the archive will be downloaded from. The files land in
# $(RELEASE_DIR)/dist.
release: deps
	JOBS=$(JOBS) bash scripts/release.sh --build "$(BUILD_NUMBER)" --build-dir $(RELEASE_DIR) \
	  $(if $(RELEASE_URL),--url-base "$(RELEASE_URL)") $(if $(RELEASE_NOTES),--notes "$(RELEASE_NOTES)")

clean:
	rm -rf $(BUILD) $(BENCH_DIR) $(FUZZ_DIR) $(ASAN_DIR) $(RELEASE_DIR)
