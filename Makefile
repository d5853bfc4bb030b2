# Build, test and benchmark wrapper around CMake. Every target installs what it needs first.

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
CMAKE_FLAGS ?=
# Extra ctest arguments, for example CTEST_ARGS="-LE heavy".
CTEST_ARGS ?=
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# Every build compiles through ccache (tools/ccache_launcher.sh): a build reuses the objects of the
# builds made before it, in any checkout of this user.
LAUNCHER := $(CURDIR)/tools/ccache_launcher.sh
CMAKE_FLAGS += -DCMAKE_C_COMPILER_LAUNCHER=$(LAUNCHER) -DCMAKE_CXX_COMPILER_LAUNCHER=$(LAUNCHER)

# Packages the build, the tests, the fuzzers and the benchmarks need.
PACKAGES := build-essential cmake ninja-build ccache g++ clang lld libclang-rt-14-dev \
	googletest libgtest-dev libgmock-dev libbenchmark-dev \
	libexpat1-dev libxml2-utils w3c-sgml-lib liblz4-dev zlib1g-dev rapidjson-dev librapidcheck-dev \
	libegl-dev libgl-dev libopengl-dev libgl1-mesa-dri glslang-tools libcairo2-dev libfreetype-dev fonts-dejavu-core \
	libharfbuzz-dev python3-fonttools fonts-dejavu-extra fonts-noto-core fonts-lmodern fonts-texgyre-math \
	fonts-noto-cjk fonts-arphic-uming fonts-wine fonts-urw-base35 fontconfig \
	libsdl2-dev libx11-dev libx11-xcb-dev xvfb xauth xdotool xclip imagemagick zenity x11-xkb-utils x11-utils \
	fonts-freefont-otf fonts-liberation2 fonts-crosextra-caladea fonts-texgyre fonts-stix fonts-symbola \
	texlive-latex-base texlive-base texlive-science texlive-lang-other nodejs librsvg2-bin libicu-dev \
	qpdf poppler-utils libuemf-dev emf2svg qemu-user \
	xdg-utils openbox bindfs fusefat exfat-fuse dosfstools exfatprogs libfuse3-dev
# The MathJax of the LaTeX output tests (the CMake cache variable OQ_MATHJAX_DIR names it too).
MATHJAX_DIR := $(HOME)/.cache/OrlendoQuist/mathjax
MATHJAX_FILES := tests/support/mathjax/package.json tests/support/mathjax/package-lock.json

.PHONY: all deps build test test-sanitize fuzz bench soak run run-vorlfont clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi
	@# A nodejs from elsewhere brings its own npm, which Debian's npm would conflict with.
	@if ! command -v npm >/dev/null; then \
		echo "Installing: npm"; \
		$(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq npm; \
	fi
	@if [ ! -f $(MATHJAX_DIR)/node_modules/mathjax-full/package.json ] || \
		! cmp -s tests/support/mathjax/package-lock.json $(MATHJAX_DIR)/package-lock.json; then \
		echo "Installing MathJax into $(MATHJAX_DIR)"; \
		mkdir -p $(MATHJAX_DIR) && cp $(MATHJAX_FILES) $(MATHJAX_DIR)/ && \
		cd $(MATHJAX_DIR) && npm ci --no-audit --no-fund --loglevel=error; \
	fi

build/build.ninja:
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps build/build.ninja
	cmake --build build -j $(JOBS)

test: build
	cd build && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

build-sanitize/build.ninja:
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOQ_SANITIZE=ON $(CMAKE_FLAGS)

# The tests of code with worker threads, also run under ThreadSanitizer (a build of its own).
TSAN_TESTS := editor_fonts_font_import_test editor_fonts_font_import_window_test \
	editor_editing_font_reload_test editor_editing_embedded_verbs_test

build-tsan/build.ninja:
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOQ_TSAN=ON $(CMAKE_FLAGS)

test-sanitize: deps build-sanitize/build.ninja build-tsan/build.ninja
	cmake --build build-sanitize -j $(JOBS)
	@# A failed case runs again, at most twice: under load an Xvfb case that types through xdotool can
	@# get other characters than it typed; a real failure fails every run. A try that ended in a
	@# sanitizer report or a fatal signal fails the run even when a retry passed.
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		python3 $(CURDIR)/tools/ctest_tries.py ctest --output-on-failure -j $(JOBS) --repeat until-pass:3 $(CTEST_ARGS)
	cmake --build build-tsan -j $(JOBS) --target $(TSAN_TESTS)
	@for t in $(TSAN_TESTS); do echo "== $$t (ThreadSanitizer)"; \
		TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/$$t --gtest_brief=1 || exit 1; done

# The editor soak: random runs over the whole editing alphabet for SOAK_SECONDS under the
# sanitizers; failing scripts are saved in build-sanitize/soak-failures.
SOAK_SECONDS ?= 3600
soak: deps build-sanitize/build.ninja
	cmake --build build-sanitize -j $(JOBS) --target editor_editing_soak_test
	mkdir -p build-sanitize/soak-failures
	OQ_SOAK_SECONDS=$(SOAK_SECONDS) OQ_SOAK_FAILURES=$(CURDIR)/build-sanitize/soak-failures \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		build-sanitize/tests/editor_editing_soak_test --gtest_filter='SoakTest.LongRandomRun'

build-fuzz/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOQ_FUZZ=ON $(CMAKE_FLAGS)

# Runs every fuzz target for FUZZ_SECONDS on a scratch copy of its seed corpus, JOBS at a time.
fuzz: deps build-fuzz/build.ninja
	cmake --build build-fuzz -j $(JOBS)
	tools/run_fuzz_targets.sh build-fuzz/fuzz $(FUZZ_SECONDS) $(JOBS)

build-bench/build.ninja:
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOQ_BENCH=ON -DOQ_TESTS=OFF $(CMAKE_FLAGS)

bench: deps build-bench/build.ninja
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/*_bench; do echo "== $$(basename $$b)"; \
		$$b --benchmark_min_time=0.2 --benchmark_out=$$b.json --benchmark_out_format=json || exit 1; done
	@tools/editor_bench_report.py build-bench/bench

# The main job: build the editor and what it loads, and start it on an empty equation. Without a
# display it runs under Xvfb, types a formula and keeps build/run/formula.png.
run: deps build/build.ninja
	cmake --build build -j $(JOBS) --target OrlendoQuist
	tools/run_editor.sh build/editor/OrlendoQuist build/run

# Compile DejaVu Sans (fonts-dejavu-core) into a Vorl font file. Builds only the compiler.
RUN_FONT ?= /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
RUN_OUTPUT ?= build/DejaVuSans.vorl
run-vorlfont: deps build/build.ninja
	cmake --build build -j $(JOBS) --target vorlfont
	build/vorlfont/vorlfont $(RUN_FONT) -o $(RUN_OUTPUT)
	@echo "Wrote $(RUN_OUTPUT): $$(stat -c %s $(RUN_OUTPUT)) bytes compiled from $(RUN_FONT)"

clean:
	rm -rf build build-sanitize build-tsan build-fuzz build-bench
