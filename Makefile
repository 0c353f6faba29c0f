# Thin wrapper over CMake.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build test test-sanitize demo bench fuzz clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DNAMELINKS_SANITIZE=ON >/dev/null
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS seconds, from the seed corpus in fuzz/corpus/.
FUZZ_SECONDS ?= 60
fuzz:
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNAMELINKS_FUZZ=ON -DNAMELINKS_TESTS=OFF >/dev/null
	cmake --build build-fuzz -j $(JOBS)
	sh fuzz/run-all.sh build-fuzz $(FUZZ_SECONDS)

demo: build
	sh examples/run-demo.sh $(BUILD)/namelinks demo-run

bench: build
	sh bench/run-bench.sh $(BUILD)/namelinks $(BUILD)/namelinks_bench

clean:
	rm -rf $(BUILD) demo-run
