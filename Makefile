# make run    build (Release) and start the program; ARGS="..." passes options
# make test   build with the sanitizers and run every test
# make bench  build the benchmarks (Release) and run them
# make fuzz   build the libFuzzer targets with clang and run each for FUZZ_SECONDS from its seeds
# make format apply clang-format to the sources
# make docs-pictures  draw docs/chart.png and docs/view.png again
# make package build the Debian package (Release) into build/release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 30

.PHONY: run test bench fuzz format deps build clean docs-pictures package

deps:
	@./scripts/install-deps

build: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DGALILEAN_TESTS=OFF
	cmake --build build/release -j $(JOBS)

package: build
	cd build/release && cpack -G DEB
	@ls build/release/*.deb

run: build
	./build/release/src/galilean $(ARGS)

test: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DGALILEAN_SANITIZE=ON
	cmake --build build/test -j $(JOBS)
	ctest --test-dir build/test --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DGALILEAN_TESTS=OFF -DGALILEAN_BENCHMARKS=ON
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/*_bench; do echo "== $$b"; $$b; done

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DGALILEAN_TESTS=OFF -DGALILEAN_FUZZ=ON -DGALILEAN_WINDOW=OFF -DGALILEAN_TERMINAL=OFF
	cmake --build build/fuzz -j $(JOBS) --target fuzz_targets
	@for f in build/fuzz/fuzz/*_fuzz; do \
	  name=$$(basename $$f _fuzz); mkdir -p build/fuzz/corpus/$$name; \
	  echo "== $$f"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -print_final_stats=1 \
	    build/fuzz/corpus/$$name fuzz/corpus/$$name || exit 1; \
	done

docs-pictures: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DGALILEAN_TESTS=OFF
	cmake --build build/release -j $(JOBS) --target docs-pictures

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
