# The two commands of the README: `make play` and `make test`. Both install
# what is missing first, so they work on a fresh Debian 12 machine.
JOBS ?= $(shell nproc)

.PHONY: deps play build test bench clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

play: build
	./build/release/app/miru-pusher

test: deps
	cmake --preset ci >/dev/null
	cmake --build --preset ci -j $(JOBS)
	ctest --preset ci -j $(JOBS)

bench: deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS) --target miru-bench
	./build/bench/bench/miru-bench

clean:
	rm -rf build
