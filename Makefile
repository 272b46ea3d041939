# Build, run and test Sonvira. See README.md.
SHELL := /bin/bash
# Warnings are errors in CI. The two settings build in folders of their own, so that a build under one never
# configures the other's folder anew (which would compile everything again).
WERROR := $(if $(CI),ON,OFF)
BUILD_SUFFIX := $(if $(CI),-werror)
BUILD ?= build$(BUILD_SUFFIX)
ASAN_BUILD ?= build-asan$(BUILD_SUFFIX)
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
LINT_BUILD ?= build-lint
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Seconds each fuzz target runs: briefly in `make test`, longer in `make fuzz`.
FUZZ_TEST_SECONDS ?= 20
FUZZ_SECONDS ?= 1800
# The compiler cache keys sources by their paths below the checkout, so a fresh clone in another folder (as CI
# makes) reuses what an earlier build compiled.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1
# The test programs use a precompiled header, which the cache takes only with these allowances (nothing here
# reads __DATE__ or __TIME__, and the header is made just before the files that include it).
export CCACHE_SLOPPINESS ?= pch_defines,time_macros,include_file_mtime,include_file_ctime

FORMAT_FILES = $(shell git ls-files -co --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
                 'bench/*.cpp' 'bench/*.h' 'tools/*.cpp' 'fuzz/*.cpp' 'fuzz/*.h' | while read -r f; do [[ -f "$$f" ]] && echo "$$f"; done)

.PHONY: all deps ui configure program backend run test test-cpp test-asan test-ui test-fuzz fuzz fuzz-build test-browser test-window bench lint format format-check clean

all: backend

deps:
	@bash scripts/install-deps.sh

# The interface is built again only when one of its inputs changed since the last build (the built page is the
# stamp): every stage below depends on it, and a new build would make the backend embed and link it anew.
UI_INPUTS = $(shell git ls-files -co --exclude-standard -- ui ':!ui/e2e' licenses/backend-notices.txt | \
              while read -r f; do [[ -f "$$f" ]] && echo "$$f"; done) ui/node_modules/.sonvira-lock

ui: deps
	@$(MAKE) --no-print-directory ui/dist/index.html

ui/dist/index.html: $(UI_INPUTS)
	cd ui && npm run build --silent
	@touch $@

configure: ui
	cmake -S . -B $(BUILD) -G Ninja -DSONVIRA_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null

# The desktop program alone, without the test programs.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target sonvira

# Every program of the build: the desktop program, the tools and the tests.
backend: configure
	cmake --build $(BUILD) -j $(JOBS)

run: program
	./$(BUILD)/sonvira

# Every stage CI runs, one after another, each followed by a line with the seconds it took; the first that
# fails ends the run.
TEST_STAGES = deps ui format-check backend test-cpp test-asan test-fuzz test-ui test-browser test-window

test:
	@start=$$(date +%s); \
	for stage in $(TEST_STAGES); do \
	  begun=$$(date +%s); \
	  $(MAKE) --no-print-directory $$stage || { echo "== stage $$stage: failed after $$(( $$(date +%s) - begun )) s"; exit 1; }; \
	  echo "== stage $$stage: $$(( $$(date +%s) - begun )) s"; \
	done; \
	echo "== make test: $$(( $$(date +%s) - start )) s"

test-cpp: backend
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

test-asan: ui
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSONVIRA_SANITIZE=ON -DSONVIRA_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) --timeout 900

# The file parsers under libFuzzer (clang 16, AddressSanitizer, UndefinedBehaviorSanitizer); see fuzz/.
fuzz-build: deps
	CC=clang-16 CXX=clang++-16 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DSONVIRA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

test-fuzz: fuzz-build
	bash scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_TEST_SECONDS)

# Longer runs that keep their working corpus in $(FUZZ_BUILD)/corpus: make fuzz FUZZ_SECONDS=N
fuzz: fuzz-build
	FUZZ_KEEP=1 bash scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Interface lint (the React hooks rules and the recommended TypeScript rules, no warning allowed), then its
# logic; the backend tests among them drive the built sonvira-invoke.
test-ui: backend
	cd ui && npm run lint --silent
	cd ui && SONVIRA_BUILD=$(abspath $(BUILD)) npx vitest run

# The interface in Chromium against the loopback web shell (Playwright), on the null audio sink: every journey
# file of ui/e2e but the real window's (test-window runs it). node --test runs the files side by side, so the
# order only decides which start first: the test of the journeys' own support, then the rest by name. A journey
# spends most of its time waiting for the browser and the shell, so at least three files run at once (node's
# own choice, one fewer than the processors, would run one at a time on two).
JOURNEY_FILES = $(patsubst ui/%,%,$(sort $(wildcard ui/e2e/*.test.mjs)))
BROWSER_TESTS = e2e/support.test.mjs $(filter-out e2e/support.test.mjs e2e/window.test.mjs,$(JOURNEY_FILES))
JOURNEY_JOBS ?= $(shell n=$(JOBS); echo $$(( n - 1 > 3 ? n - 1 : 3 )))

test-browser: backend
	cd ui && SONVIRA_BUILD=$(abspath $(BUILD)) ../scripts/with-audio-sink.sh node --test --test-concurrency=$(JOURNEY_JOBS) \
	  $(BROWSER_TESTS)

# The real window under Xvfb, driven through WebKitWebDriver.
test-window: backend
	cd ui && SONVIRA_BUILD=$(abspath $(BUILD)) xvfb-run -a -s "-screen 0 1600x1000x24" node --test e2e/window.test.mjs

bench: deps
	@bash scripts/install-deps.sh --bench
	@$(MAKE) --no-print-directory ui/dist/index.html
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSONVIRA_BENCH=ON >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench_*; do [[ -x "$$b" ]] && { echo "== $$b"; "$$b"; }; done; true
	@echo "== bench/first_render.mjs"
	cd ui && SONVIRA_BUILD=$(abspath $(BENCH_BUILD)) ../scripts/with-audio-sink.sh node ../bench/first_render.mjs
	@echo "== bench/journey_figures.mjs"
	@cd ui && SONVIRA_BUILD=$(abspath $(BENCH_BUILD)) ../scripts/with-audio-sink.sh node ../bench/journey_figures.mjs; true
	@echo "== bench/idle_cpu.mjs"
	cd ui && SONVIRA_BUILD=$(abspath $(BENCH_BUILD)) ../scripts/with-audio-sink.sh xvfb-run -a -s "-screen 0 1600x1000x24" node ../bench/idle_cpu.mjs

# clang-tidy's bug-prone and performance checks (.clang-tidy) on every source file of src/, each finding an
# error. clang-tidy parses as clang 16 does, so it reads the compile commands of a tree configured for clang 16
# (configured only: nothing is compiled), with the concepts level that libstdc++ 12's <expected> asks for.
lint: deps
	CC=clang-16 CXX=clang++-16 cmake -S . -B $(LINT_BUILD) -G Ninja \
	  -DCMAKE_CXX_FLAGS="-U__cpp_concepts -D__cpp_concepts=202002L" $(CMAKE_FLAGS) >/dev/null
	run-clang-tidy-16 -p $(LINT_BUILD) -quiet -j $(JOBS) '^$(CURDIR)/src/'

format:
	@clang-format -i $(FORMAT_FILES)

format-check:
	@clang-format --dry-run -Werror $(FORMAT_FILES)

clean:
	rm -rf build build-werror build-asan build-asan-werror $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(LINT_BUILD) ui/dist
