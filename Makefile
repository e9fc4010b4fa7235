# The two set-up commands: `make demo` and `make test`. Both install what is missing first.
.PHONY: all deps build demo test test-dev test-asan bench clean

JOBS ?= 2

all: build

deps:
	bash scripts/install-deps.sh

build: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

demo: build
	bash scripts/demo.sh build/dev

test: deps test-dev test-asan

test-dev:
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

test-asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	./build/release/bench/k5vx_bench
	python3 bench/run_bench.py --k5vx build/release/k5vx --baseline build/release/bench/k5vx_bench_baseline

clean:
	rm -rf build
