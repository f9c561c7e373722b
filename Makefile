# Everything from a fresh machine: `make play` and `make test`.
# SANITIZE=1 builds with AddressSanitizer and UBSan (CI does).
# COMPILER=clang builds with clang++ in a folder of its own (CI does that too:
# the phone and browser toolchains are clang).
# `make fuzz` builds the libFuzzer targets of fuzz/ in build-fuzz/ and runs each
# for FUZZ_SECONDS (CI: FUZZ_SECONDS=5).

SANITIZE ?= 0
COMPILER ?= gcc
JOBS ?= $(shell nproc)
# The sanitizer build is unoptimised: it compiles four times faster, and the
# tests are the same.
ifeq ($(SANITIZE),1)
BUILD_TYPE ?= Debug
BUILD_DIR ?= build-san
else
BUILD_TYPE ?= RelWithDebInfo
BUILD_DIR ?= build
endif
ifeq ($(COMPILER),clang)
BUILD_DIR := $(BUILD_DIR)-clang
COMPILER_FLAGS = -DCMAKE_CXX_COMPILER=clang++
else
COMPILER_FLAGS = -DCMAKE_CXX_COMPILER=g++
endif
# DEBUG_INFO=lines: only the line tables stack traces need, a fraction of the
# disk (CI). full: the build type's own -g.
DEBUG_INFO ?= full
CMAKE_FLAGS = $(COMPILER_FLAGS) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DESCAPE_SANITIZE=$(if $(filter 1,$(SANITIZE)),ON,OFF) -DESCAPE_WERROR=ON -DESCAPE_DEBUG_INFO=$(DEBUG_INFO)

FUZZ_SECONDS ?= 600
# -O1 runs about twice as many inputs a second; -O0 compiles in half the time,
# which is what CI's few seconds a target want.
FUZZ_FLAGS ?= -O1 -gline-tables-only

.PHONY: all deps configure build test play bench fuzz crash-test check-scenes clean web web-deps test-web serve bench-web

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The game alone: no tests, no benchmarks.
play: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target escape
	@scripts/play $(BUILD_DIR)

# Every figure of the frame, press, idle and start-up table beside its target:
# the bench program, then the idle window for IDLE_SECONDS and the start-up
# against a trivial SDL2 window, both under Xvfb.
IDLE_SECONDS ?= 20
bench: deps
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DESCAPE_WERROR=ON >/dev/null
	@cmake --build build-bench -j $(JOBS) --target escape_bench escape
	@build-bench/escape_bench
	@bench/idle_cpu build-bench/escape $(IDLE_SECONDS)
	@bench/startup build-bench/escape

# Only the libraries and the fuzz programs: small enough for CI.
fuzz: deps
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Fuzz \
	  -DCMAKE_CXX_FLAGS_FUZZ="$(FUZZ_FLAGS)" -DESCAPE_FUZZ=ON -DESCAPE_WERROR=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@scripts/fuzz $(FUZZ_SECONDS)

# The shipped solution killed with SIGKILL 1,000 times and relaunched (about half
# an hour); the tests run a short version.
crash-test: build
	@tools/crash_test.py --escape $(BUILD_DIR)/escape --kills 1000 --seed 1
	@tools/crash_test.py --escape $(BUILD_DIR)/escape --power-cuts 2000 --seed 1
	@tools/crash_test.py --escape $(BUILD_DIR)/escape --power-cuts 50 --seed 1 --ignore-syncs

# The browser build: the game in build-web/ (index.html, .js, .wasm, .data) and
# the headless runner for node, built by emscripten in build-web-cmake/.
WEB_CMAKE = build-web-cmake
WEB_OPT ?= -O2
web-deps:
	@scripts/install-deps --web

web: web-deps
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_CMAKE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DESCAPE_WERROR=ON -DESCAPE_WEB_OUTPUT=$(CURDIR)/build-web -DESCAPE_WEB_OPT=$(WEB_OPT) >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_CMAKE) -j $(JOBS) --target escape_web escape_runner
	@echo "web: the game is in build-web/; play it with 'make serve' (a phone on the same network too)"

# The browser tests: the runner in node against the native one, and the game in
# headless Chromium. Needs the native build for the comparisons.
test-web: web build
	@tests/web/run-web-tests $(BUILD_DIR)/escape $(WEB_CMAKE)/escape_runner.js build-web

# HTTPS=1: over https with a certificate made on this machine (a phone can
# then install the game and play it offline; docs/web.md).
serve: web
	@scripts/serve-web $(if $(HTTPS),--https) build-web

bench-web: web build
	@bench/web/bench-web $(BUILD_DIR)/escape build-web

clean:
	rm -rf build build-san build-bench build-clang build-san-clang build-fuzz build-web build-web-cmake
