# The project's front door: `make run` starts the program, `make test` runs
# every test. Each target first installs the Debian packages it needs that are
# missing: `run` only what building and running need (packaging/build-deps.txt),
# the others that list and their own.
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
INSTALL_DEPS = packaging/install-build-deps packaging/build-deps.txt

.PHONY: all deps test-deps build run test test-sanitize format-check fuzz fuzz-run bench package clean web run-web npm

all: build

deps:
	$(INSTALL_DEPS)

test-deps:
	$(INSTALL_DEPS) packaging/test-deps.txt

# A build directory that `run` creates builds no tests and no ibus input
# method, so that starting the program needs neither's packages; `test`
# switches both on in the same directory.
$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYAMIKAZE_BUILD_TESTS=OFF $(CMAKE_ARGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: deps build
	$(BUILD)/bin/yamikaze

# With WEB_TESTS=yes the web page is built too, and its tests (the engine's
# tests under node, the page in Chromium, the npm package in both) run after
# the native ones. The page's test runs the desktop program's codec from the
# native build just built, named to the web build in YAMIKAZE_DESKTOP_CODE_PAGE_932.
WEB_TESTS ?= yes
test: test-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYAMIKAZE_BUILD_TESTS=ON -DYAMIKAZE_BUILD_IBUS=ON -DYAMIKAZE_BUILD_FCITX5=ON $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
ifeq ($(WEB_TESTS),yes)
	$(MAKE) web
	command -v npm >/dev/null || packaging/install-build-deps packaging/npm-deps.txt
	$(WEB_ENV) cmake $(WEB_BUILD) -DYAMIKAZE_DESKTOP_CODE_PAGE_932=$(abspath $(BUILD))/bin/desktop_code_page_932
	ctest --test-dir $(WEB_BUILD) --output-on-failure -j $(JOBS)
endif

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer
# (the web page has no sanitized build).
test-sanitize: test-deps
	$(MAKE) test BUILD=build-sanitize WEB_TESTS=no CMAKE_ARGS="-DYAMIKAZE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

# Every C++ file of the tree in the one style of .clang-format.
format-check: test-deps
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# The web page: the engine compiled to WebAssembly with Debian's emscripten,
# in the folder $(WEB_BUILD)/page; beside it the engine's tests and its speed
# benchmark, which run under node (bench/engine_speed.sh). emscripten's
# optimiser finds Debian's node-acorn only through NODE_PATH; emcmake's own
# node flags are refused by newer node, so the tests' runner is node alone.
WEB_BUILD ?= build-web
WEB_PORT  ?= 8000
WEB_ENV    = NODE_PATH=/usr/share/nodejs
$(WEB_BUILD)/CMakeCache.txt:
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DYAMIKAZE_BUILD_UI=OFF -DYAMIKAZE_BUILD_CLI=OFF -DYAMIKAZE_BUILD_TESTS=ON -DYAMIKAZE_BUILD_BENCH=ON \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node)

web:
	packaging/install-build-deps packaging/web-deps.txt
	$(MAKE) $(WEB_BUILD)/CMakeCache.txt
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The npm package yamikaze: the web build makes its folder $(WEB_BUILD)/npm/
# (npm/ in the tree), which `npm pack` packs into $(WEB_BUILD)/yamikaze-<version>.tgz.
npm: web
	command -v npm >/dev/null || packaging/install-build-deps packaging/npm-deps.txt
	cd $(WEB_BUILD) && npm pack --offline --pack-destination . ./npm

# Serves the page on this machine only; Ctrl+C ends.
run-web: web
	@echo "ヤミカゼ: http://127.0.0.1:$(WEB_PORT)/"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/page

# The libFuzzer targets (clang), built into build-fuzz: the engine's (fast
# against the literal reference) and the filter's (every block path and read
# block against decoding, converting and encoding the whole input). `make
# fuzz-run` runs each for half of FUZZ_SECONDS, from the seeds kept in
# tests/fuzz/corpus/ and what earlier runs found; it keeps new finds in
# build-fuzz/corpus/ and a failing input in build-fuzz/crashes/, never in the tree.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = engine filter
fuzz:
	$(INSTALL_DEPS) packaging/fuzz-deps.txt
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DYAMIKAZE_BUILD_FUZZ=ON -DYAMIKAZE_BUILD_UI=OFF -DYAMIKAZE_BUILD_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS) --target $(FUZZ_TARGETS:%=%_fuzzer)

# One target's run: its name, then its longest input (the filter's spans many
# read blocks and UTF-8 windows).
define fuzz-one
	mkdir -p build-fuzz/corpus/$(1) build-fuzz/crashes
	build-fuzz/bin/$(1)_fuzzer -max_total_time=$$(( $(FUZZ_SECONDS) / 2 )) -max_len=$(2) -timeout=60 \
	  -dict=tests/fuzz/$(1).dict -artifact_prefix=build-fuzz/crashes/$(1)- \
	  build-fuzz/corpus/$(1) tests/fuzz/corpus/$(1)
endef
fuzz-run: fuzz
	$(call fuzz-one,engine,512)
	$(call fuzz-one,filter,2048)

# Benchmarks of the engine (fast, reference, plain copy) on prose taken from
# manpages-ja, the engine's peak memory on one run of 66.7 M kana, the input
# method's time per key, the fcitx5 add-on's conversion of a 1 KB and a 1 MB
# commit, the codec's detection against its decoding, the filter against
# iconv and its peak memory, the filter's start-up in UTF-8 and in code page
# 932, and the window's convert, open and save as on 10 MB texts. Build dir
# build-bench.
bench:
	$(INSTALL_DEPS) packaging/bench-deps.txt
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYAMIKAZE_BUILD_BENCH=ON \
	  -DYAMIKAZE_BUILD_TESTS=OFF -DYAMIKAZE_BUILD_FCITX5=ON
	cmake --build build-bench -j $(JOBS)
	bench/make_prose.sh build-bench/prose.txt
	YAMIKAZE_BENCH_PROSE=build-bench/prose.txt build-bench/bin/engine_bench
	build-bench/bin/engine_memory
	build-bench/bin/composer_bench
	YAMIKAZE_BENCH_PROSE=build-bench/prose.txt build-bench/bin/codec_bench
	YAMIKAZE_BENCH_PROSE=build-bench/prose.txt build-bench/bin/fcitx5_commit_bench
	bench/filter_speed.sh build-bench/bin/yamikaze-convert build-bench/prose.txt
	bench/filter_startup.sh build-bench/bin/yamikaze-convert
	QT_QPA_PLATFORM=offscreen build-bench/bin/convert_bench 10
	QT_QPA_PLATFORM=offscreen build-bench/bin/files_bench
	QT_QPA_PLATFORM=offscreen build-bench/bin/progress_bench 100

# The Debian package, built in its own directory with the prefix /usr and
# Debian's own compiler flags, every hardening feature on (build type None, as
# Debian builds CMake projects), without the tests and without -Werror
# (a warning of cpack's still fails it):
# build-package/yamikaze_<version>_<arch>.deb, with the library's
# libyamikaze1_... and libyamikaze-dev_... beside it. Their dates all come
# from the changelog's last entry, so that two builds of one tree give the
# same files.
PACKAGE_BUILD ?= build-package
BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
PACKAGE_DATE = SOURCE_DATE_EPOCH=$$(dpkg-parsechangelog -l $(CURDIR)/packaging/changelog -STimestamp)
package:
	$(INSTALL_DEPS) packaging/package-deps.txt
	$(PACKAGE_DATE) cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
	  -DYAMIKAZE_BUILD_TESTS=OFF -DYAMIKAZE_WERROR=OFF -DYAMIKAZE_BUILD_IBUS=ON -DYAMIKAZE_BUILD_FCITX5=ON \
	  -DCMAKE_CXX_FLAGS="$$($(BUILDFLAGS) CPPFLAGS) $$($(BUILDFLAGS) CXXFLAGS) -ffile-prefix-map=$(abspath $(PACKAGE_BUILD))=build" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(BUILDFLAGS) LDFLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$$($(BUILDFLAGS) LDFLAGS)"
	$(PACKAGE_DATE) cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && { $(PACKAGE_DATE) cpack -G DEB >cpack.log 2>&1; status=$$?; cat cpack.log; \
	  [ $$status -eq 0 ] || exit $$status; }
	@! grep -n 'Warning' $(PACKAGE_BUILD)/cpack.log || { echo 'cpack warned: a package is not as it should be' >&2; exit 1; }

clean:
	rm -rf build build-*
