# The project's front door: `make run` starts the program, `make test` runs
# every test. Both install what is missing from Debian first.
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps test-deps build run test test-sanitize fuzz fuzz-run bench package clean

all: build

deps:
	packaging/install-build-deps

test-deps:
	packaging/install-build-deps packaging/build-deps.txt packaging/test-deps.txt

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: deps build
	$(BUILD)/bin/yamikaze

test: test-deps build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	$(MAKE) test BUILD=build-sanitize CMAKE_ARGS="-DYAMIKAZE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

# The engine's libFuzzer target (clang), built into build-fuzz; `make fuzz-run`
# also runs it for FUZZ_SECONDS on the corpus it keeps there.
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DYAMIKAZE_BUILD_FUZZ=ON -DYAMIKAZE_BUILD_UI=OFF
	cmake --build build-fuzz -j $(JOBS) --target engine_fuzzer

fuzz-run: fuzz
	mkdir -p build-fuzz/corpus
	build-fuzz/bin/engine_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=512 \
	  -dict=tests/fuzz/kana.dict build-fuzz/corpus

# Benchmarks of the engine (fast, reference, plain copy) on prose taken from
# manpages-ja, the filter's peak memory on 100 MB, and the window's convert,
# open and save as on 10 MB texts. Build dir build-bench.
bench:
	packaging/install-build-deps packaging/build-deps.txt packaging/bench-deps.txt
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYAMIKAZE_BUILD_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	bench/make_prose.sh build-bench/prose.txt
	YAMIKAZE_BENCH_PROSE=build-bench/prose.txt build-bench/bin/engine_bench
	bench/filter_memory.sh build-bench/bin/yamikaze-convert build-bench/prose.txt
	QT_QPA_PLATFORM=offscreen build-bench/bin/convert_bench 10
	QT_QPA_PLATFORM=offscreen build-bench/bin/files_bench

# The Debian package, built in its own directory with the prefix /usr and
# Debian's own compiler flags, every hardening feature on (build type None, as
# Debian builds CMake projects): build-package/yamikaze_<version>_<arch>.deb.
PACKAGE_BUILD ?= build-package
BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package: deps
	packaging/install-build-deps packaging/package-deps.txt
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_CXX_FLAGS="$$($(BUILDFLAGS) CPPFLAGS) $$($(BUILDFLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(BUILDFLAGS) LDFLAGS)"
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB

clean:
	rm -rf build build-*
