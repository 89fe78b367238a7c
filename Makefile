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

.PHONY: deps build play test bench check deb clean

deps:
	@bash scripts/deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCF_TESTS=OFF >/dev/null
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
	@for b in $(BENCH_BUILD)/bench/bench_*; do echo "== $$b"; $$b; done
	@bash bench/simulate_speed.sh $(BENCH_BUILD)/critter-fusion

# A .deb for Debian 12 desktops, checked by lintian and desktop-file-validate.
deb:
	@bash scripts/deps.sh dpkg-dev file lintian desktop-file-utils appstream
	@cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DCF_TESTS=OFF -DCF_PACKAGE=ON -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
	@cmake --build $(DEB_BUILD) -j$(JOBS)
	@cd $(DEB_BUILD) && cpack -G DEB >/dev/null
	@bash packaging/check_deb.sh $(DEB_BUILD)

clean:
	rm -rf build
