# Thin wrapper over CMake. Every target first makes sure the Debian packages are present.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZERS := stored_files command_parser cleanup whisper_model
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Rebuilds that change little (and the second build of the sources, with sanitizers) come from
# the compiler cache.
LAUNCHER := -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache

.PHONY: deps configure build run test test-sanitize fuzz bench clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(LAUNCHER) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/src/dovren

test: build
	@scripts/run-tests $(BUILD_DIR)

# Every test again, built with the address and undefined-behaviour sanitizers in a folder of
# its own (the benchmarks are left out).
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DDOVREN_SANITIZE=ON \
		-DDOVREN_BUILD_BENCH=OFF $(LAUNCHER) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@scripts/run-tests $(SANITIZE_DIR)

# A complete model small enough for the whisper_model harness to run (445 KB, made rather than
# kept in the seed folder).
SMALL_RUNNABLE_MODEL := /usr/bin/python3 tests/whisper/whisper_fixtures.py model --width 4 \
	--heads 1 --layers 1 --text-layers 1 --text-ctx 8 --mels 2 --tokens 0

# The libFuzzer harnesses of tests/fuzz, built with clang in a folder of their own; each runs
# FUZZ_SECONDS on a copy of its seed corpus (with its dictionary, when it has one); the code's
# own output to standard output is dropped. A finding stops the run and stays in
# $(FUZZ_DIR)/runs/NAME with the fuzzer's log.
fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_C_COMPILER=clang \
		-DCMAKE_CXX_COMPILER=clang++ -DDOVREN_FUZZ=ON -DDOVREN_BUILD_TESTS=OFF \
		-DDOVREN_BUILD_BENCH=OFF $(LAUNCHER) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZERS))
	@for f in $(FUZZERS); do \
		run=$(FUZZ_DIR)/runs/$$f; rm -rf $$run; mkdir -p $$run; \
		cp -r tests/fuzz/corpus/$$f $$run/corpus; \
		[ $$f != whisper_model ] || $(SMALL_RUNNABLE_MODEL) $$run/corpus/small_runnable_model; \
		echo "fuzz_$$f: $(FUZZ_SECONDS) s"; \
		dict=$(CURDIR)/tests/fuzz/$$f.dict; [ -f $$dict ] && dict=-dict=$$dict || dict=; \
		(cd $$run && $(abspath $(FUZZ_DIR))/tests/fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) \
			-rss_limit_mb=2048 -close_fd_mask=1 $$dict corpus >fuzz.log 2>&1) \
			|| { tail -n 60 $$run/fuzz.log; exit 1; }; \
		grep -E '^#[0-9]+.*DONE' $$run/fuzz.log; \
	done

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
