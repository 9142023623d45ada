# The two commands of a fresh machine:
#   make run   - install what is missing, build, start the game
#   make test  - install what is missing, build with warnings as errors and the
#                sanitizers, pass every test
JOBS ?= $(shell nproc)

.PHONY: run build test soak-long bench art sounds solve fastest clean install deb web web-serve web-test

# The game runs as installed: through the launcher, from an install tree inside build/,
# in the player's own directory.
run: build
	rm -rf build/release/tree
	cmake --install build/release --prefix "$(CURDIR)/build/release/tree" >/dev/null
	build/release/tree/games/kulibrix

build:
	tools/install-deps.sh run
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKULIBRIX_TESTS=OFF
	cmake --build build/release -j $(JOBS) --target kulibrix kulibrix_desktop_size kulibrix_levels

# Installs below PREFIX, staged below DESTDIR when it is set (as a package build does).
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

# The Debian source and binary packages, from a copy of the sources with packaging/debian
# as debian/ and the names in packaging/identity: build/deb/kulibrix_<version>.dsc and
# kulibrix_<version>_<arch>.deb, then lintian on both and appstreamcli on the metainfo.
# ARCH=arm64 (or armhf, any Debian architecture) cross-builds it for that machine.
ARCH ?=
deb:
	tools/install-deps.sh deb $(CROSS)
	packaging/make-deb.sh $(CROSS)

# `make test ARCH=arm64` (or armhf, any Debian architecture) cross-builds the tests in
# build/test-ARCH with -Werror but without the sanitizers and runs them under qemu-user;
# the tests that start the game as a program need the kernel to run that
# architecture's programs through qemu (binfmt_misc; tools/cross-check.sh provides
# it). `make test TEST_CXX=clang++` builds and tests with clang in build/test-clang++.
# `make test-build` builds without running the tests.
CROSS = $(filter-out $(shell dpkg --print-architecture 2>/dev/null),$(ARCH))
TEST_CXX ?=
TEST_DIR = build/test$(if $(CROSS),-$(CROSS))$(if $(TEST_CXX),-$(notdir $(TEST_CXX)))
.PHONY: test-build
# ctest names the tests it skipped; tools/skipped-tests.sh adds the reason each gave.
test: test-build
	cd $(TEST_DIR) && { ctest --output-on-failure -j $(JOBS); status=$$?; \
		$(CURDIR)/tools/skipped-tests.sh .; exit $$status; }

test-build:
	tools/install-deps.sh test $(CROSS)
	$(if $(findstring clang,$(TEST_CXX)),tools/install-deps.sh clang)
	flags="-DKULIBRIX_SANITIZE=ON"; \
	$(if $(CROSS),flags="$$(tools/cross/cmake-flags.sh $(CROSS)) -DKULIBRIX_SANITIZE=OFF" || exit 1;) \
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKULIBRIX_WERROR=ON \
		$(if $(TEST_CXX),-DCMAKE_CXX_COMPILER=$(TEST_CXX)) $$flags
	cmake --build $(TEST_DIR) -j $(JOBS)

# libFuzzer over every reader of outside bytes (tests/fuzz/), built with clang 14 and
# the address and undefined-behaviour sanitizers in build/fuzz: each target for at most
# FUZZ_RUNS inputs (1000000) and FUZZ_SECONDS seconds (15); raise both for a longer hunt.
.PHONY: fuzz
fuzz:
	tools/install-deps.sh fuzz
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
		-DKULIBRIX_WERROR=ON -DKULIBRIX_TESTS=OFF -DKULIBRIX_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS) --target kulibrix_fuzzers
	tools/run-fuzzers.sh build/fuzz/tests/fuzz

clean:
	rm -rf build

# The game as a static web page in build/web/ (docs/browser.md): the libraries from
# Debian's source packages, built with Emscripten under build/web-deps/ and
# build/web-build/, then the game. `make web-serve` serves the page on 127.0.0.1
# (WEB_PORT, default 8022) and prints its address; `make web-test` plays it in headless
# Chromium, then more briefly in Firefox ESR and WebKitGTK, against the desktop's own
# frames, drawn by kulibrix_capture from the build
# in WEB_CAPTURE_DIR (default build/release; CI passes its test build).
WEB_PORT ?= 8022
WEB_CAPTURE_DIR ?= build/release
web:
	tools/install-deps.sh web
	tools/web/build-page.sh $(JOBS)

web-serve: web
	/usr/bin/python3 tools/web/serve.py --port $(WEB_PORT) build/web

web-test: web
	tools/install-deps.sh web-test
	[ -f $(WEB_CAPTURE_DIR)/CMakeCache.txt ] || \
		cmake -S . -B $(WEB_CAPTURE_DIR) -DCMAKE_BUILD_TYPE=Release -DKULIBRIX_TESTS=OFF
	cmake --build $(WEB_CAPTURE_DIR) -j $(JOBS) --target kulibrix_capture
	/usr/bin/python3 tests/web/browser_test.py build/web $(WEB_CAPTURE_DIR)/kulibrix_capture
	/usr/bin/python3 tests/web/engines_test.py build/web $(WEB_CAPTURE_DIR)/kulibrix_capture

# ---- Developer targets

# Redraws the twelve pictures into src/assets/pictures/ and docs/contact_sheet.png, and
# the web page's home-screen icons.
art:
	tools/install-deps.sh art
	/usr/bin/python3 tools/art/generate.py
	/usr/bin/python3 tools/web/page-icons.py

# Resynthesises the four effects and the tune into data/.
sounds:
	tools/install-deps.sh sounds
	/usr/bin/python3 tools/sounds/generate.py

# Saves one frame of each screen as docs/frame_*.png, at twice the size with the
# pixels kept sharp, to see the art in place. Run it again whenever the art changes.
.PHONY: frames
FRAMES_DIR = build/frames
PNG_FRAME = convert -filter point -resize 200% -strip -define png:exclude-chunks=date,time
frames:
	tools/install-deps.sh test
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKULIBRIX_TESTS=OFF
	cmake --build build/release -j $(JOBS) --target kulibrix_capture
	rm -rf $(FRAMES_DIR) && mkdir -p $(FRAMES_DIR) docs
	./build/release/kulibrix_capture $(FRAMES_DIR)
	$(PNG_FRAME) $(FRAMES_DIR)/title.bmp docs/frame_title.png
	$(PNG_FRAME) $(FRAMES_DIR)/menu_0.bmp docs/frame_menu.png
	$(PNG_FRAME) $(FRAMES_DIR)/menu_2.bmp docs/frame_menu_credits.png
	$(PNG_FRAME) $(FRAMES_DIR)/credits.bmp docs/frame_credits.png
	$(PNG_FRAME) $(FRAMES_DIR)/play_level_1.bmp docs/frame_play_level_1.png

# Writes the level guide, docs/levels.md, and its pictures in docs/levels/: each
# level's first frame and its fastest sequence from tools/solver/fastest.txt, played
# through the play screen. Run it again whenever the art or that file changes.
.PHONY: guide
guide:
	tools/install-deps.sh guide
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKULIBRIX_TESTS=OFF
	cmake --build build/release -j $(JOBS) --target kulibrix_guide
	/usr/bin/python3 tools/guide/make_guide.py build/release/kulibrix_guide --jobs $(JOBS)

# Runs the frame benchmark (each frame and the level entry against a reference making
# only the same SDL calls), then the whole program's frame rate and peak memory on
# SDL's dummy drivers. bench/README.md records one run.
BENCH_FLAGS ?= --benchmark_repetitions=30 --benchmark_min_time=0.05 \
	--benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
bench:
	tools/install-deps.sh bench
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DKULIBRIX_BENCH=ON -DKULIBRIX_TESTS=OFF
	cmake --build build/bench -j $(JOBS) --target kulibrix_bench kulibrix_fps kulibrix \
		kulibrix_bare_loop kulibrix_present_pace kulibrix_first_frame_exit
	./build/bench/kulibrix_bench $(BENCH_FLAGS)
	bench/measure_program.sh build/bench

# Runs the frame soak for SOAK_FRAMES frames in the sanitized test build (`make test`
# runs a shorter one) and prints the time it took. KULIBRIX_SOAK_SEED repeats a run.
SOAK_FRAMES ?= 2000000
soak-long:
	tools/install-deps.sh test
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKULIBRIX_WERROR=ON -DKULIBRIX_SANITIZE=ON
	cmake --build build/test -j $(JOBS) --target soak_tests kulibrix
	@start=$$(date +%s); \
	KULIBRIX_SOAK_FRAMES=$(SOAK_FRAMES) ./build/test/tests/soak_tests --gtest_filter='FrameSoak.*'; \
	status=$$?; \
	echo "soak-long: $(SOAK_FRAMES) frames in $$(( $$(date +%s) - start )) s"; \
	exit $$status

# ---- Code checks

# clang-tidy over the desktop game's sources (src/ but the browser's src/web/) with the
# checks in .clang-tidy, from the compile commands of a configure-only build directory;
# any finding fails.
.PHONY: tidy
tidy:
	tools/install-deps.sh tidy
	cmake -S . -B build/tidy -DKULIBRIX_TESTS=OFF >/dev/null
	tools/run-clang-tidy.sh build/tidy $(JOBS)

# The solver's threaded search under ThreadSanitizer, which cannot share a build with
# AddressSanitizer: the solver's tests built in build/tsan, running the one whose
# threads share a search. A reported race fails it.
.PHONY: tsan
tsan:
	tools/install-deps.sh test
	cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKULIBRIX_WERROR=ON -DKULIBRIX_TSAN=ON >/dev/null
	cmake --build build/tsan -j $(JOBS) --target solver_tests
	TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/solver_tests --gtest_filter='ThreadedSearch.*'

# Whether the C++ sources follow .clang-format (format-check), and rewriting them so
# (format). The generated pictures carry a .clang-format of their own that leaves them be.
CXX_SOURCES = $(shell find src tests tools bench -name '*.cpp' -o -name '*.h' | sort)
.PHONY: format-check format
format-check:
	tools/install-deps.sh format
	clang-format --dry-run --Werror $(CXX_SOURCES)

format:
	tools/install-deps.sh format
	clang-format -i $(CXX_SOURCES)

# Searches every level for a move sequence that clears it with time to spare, checks
# each by replaying it with the board rules, and rewrites tools/solver/solutions.txt.
solve:
	tools/install-deps.sh run
	cmake -S . -B build/solver-release -DCMAKE_BUILD_TYPE=Release -DKULIBRIX_TESTS=OFF
	cmake --build build/solver-release -j $(JOBS) --target kulibrix_solver
	./build/solver-release/kulibrix_solver --output tools/solver/solutions.txt

# Searches every level for its fastest sequence, proving it the fastest where the
# search runs to its end, and rewrites tools/solver/fastest.txt after every level.
# FASTEST_FLAGS sets the budget (default: one level at a time on every core, at most
# 600 s and 20 GiB a level); FASTEST_FLAGS=--resume goes on from the file as it is.
FASTEST_FLAGS ?=
fastest:
	tools/install-deps.sh run
	cmake -S . -B build/solver-release -DCMAKE_BUILD_TYPE=Release -DKULIBRIX_TESTS=OFF
	cmake --build build/solver-release -j $(JOBS) --target kulibrix_solver
	./build/solver-release/kulibrix_solver --fastest $(FASTEST_FLAGS) --output tools/solver/fastest.txt
