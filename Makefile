# Thin wrapper over CMake.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# ON: compiler warnings are errors (CI sets it).
WERROR ?= OFF

.PHONY: all deps build test test-sanitize demo bench fuzz clean

all: build

# Installs what the build needs and the machine lacks (nothing when all is there).
deps:
	@sh scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DNAMELINKS_WERROR=$(WERROR) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DNAMELINKS_SANITIZE=ON -DNAMELINKS_WERROR=$(WERROR) >/dev/null
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS seconds, side by side, from the seed
# corpus in fuzz/corpus/<target>/ (FUZZ_TARGETS picks some of them).
# Undefined behaviour ends a fuzz run like a memory error does.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
fuzz:
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNAMELINKS_FUZZ=ON -DNAMELINKS_TESTS=OFF -DNAMELINKS_WERROR=$(WERROR) \
	    -DCMAKE_CXX_FLAGS=-fno-sanitize-recover=undefined >/dev/null
	cmake --build build-fuzz -j $(JOBS)
	sh fuzz/run-all.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

demo: build
	sh examples/run-demo.sh $(BUILD)/namelinks demo-run

bench: build
	sh bench/run-bench.sh $(BUILD)/namelinks $(BUILD)/namelinks_bench

clean:
	rm -rf $(BUILD) demo-run
