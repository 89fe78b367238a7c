# Two entry points: `make play` builds and plays, `make test` builds and runs every test.
# Both install missing Debian packages first and can be run again at any time.
JOBS ?= $(shell nproc)
# Static registries look like leaks to LeakSanitizer at exit; ASan and UBSan stay on.
export ASAN_OPTIONS ?= detect_leaks=0
BUILD ?= build/release
TEST_BUILD ?= build/asan
BENCH_BUILD ?= build/bench
DEB_BUILD ?= build/deb
ARGS ?=

.PHONY: deps build play test bench check deb clean web web-serve web-test web-budget

deps:
	@bash scripts/deps.sh

# A player's build, optimised as the package is; debugging is the test build's job.
build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCF_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j$(JOBS) --target critter-fusion

play: build
	./$(BUILD)/critter-fusion play $(ARGS)

check: build
	./$(BUILD)/critter-fusion check

test: deps
	@cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCF_SANITIZE=ON -DCF_TESTS=ON >/dev/null
	@cmake --build $(TEST_BUILD) -j$(JOBS)
	bash tests/fuzz/run.sh
	cd $(TEST_BUILD) && SDL_VIDEODRIVER=offscreen ctest --output-on-failure -j$(JOBS)

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DCF_TESTS=OFF -DCF_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j$(JOBS)
	@for b in $(BENCH_BUILD)/bench/bench_*; do [ $$b = $(BENCH_BUILD)/bench/bench_phases ] || { echo "== $$b"; $$b; }; done
	@bash bench/phases.sh $(BENCH_BUILD)/bench/bench_phases
	@bash bench/window_cost.sh $(BENCH_BUILD)/critter-fusion $(BENCH_BUILD)/bench/bench_bare_loop
	@bash bench/simulate_speed.sh $(BENCH_BUILD)/critter-fusion

# A .deb for Debian 12 desktops, checked by lintian and desktop-file-validate.
deb:
	@bash scripts/deps.sh dpkg-dev file lintian desktop-file-utils appstream
	@cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DCF_TESTS=OFF -DCF_PACKAGE=ON -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
	@cmake --build $(DEB_BUILD) -j$(JOBS)
	@cd $(DEB_BUILD) && cpack -G DEB >/dev/null
	@bash packaging/check_deb.sh $(DEB_BUILD)

# The browser build in build/web (scripts/web/): emscripten, and SDL2, Bullet and
# SQLite from Debian's sources, built once into build/web-deps.
web:
	@JOBS=$(JOBS) bash scripts/web/build.sh

web-serve: web
	node scripts/web/serve.mjs build/web 8080

# The page played in headless Chromium; then the same program under node must
# simulate every level exactly as the desktop build does (the test build's, else the release's).
web-test: web
	node tests/web/page_test.mjs build/web
	@cmake --build build/web -j$(JOBS) --target critter-fusion-node
	bash tests/web/simulate_same.sh build/web/critter-fusion-node.js \
	  $(or $(wildcard $(TEST_BUILD)/critter-fusion),$(BUILD)/critter-fusion)

# CORES=4,5: the browser and the desktop build both pinned to those cores (llvmpipe told how many);
# RUNS: starts of each kind, the medians of which are reported.
comma := ,
RUNS ?= 7
web-budget: web build
	$(if $(CORES),LP_NUM_THREADS=$(words $(subst $(comma), ,$(CORES))) taskset -c $(CORES)) node scripts/web/budget.mjs build/web $(BUILD)/critter-fusion $(RUNS)

clean:
	rm -rf build
