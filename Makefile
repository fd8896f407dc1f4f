# What people type: make run, make test, make bench.
BUILD ?= build
# The same program built with the test update-signing key, for the self-update test.
TESTKEY_BUILD ?= $(BUILD)-testkey
# The fuzz targets, built with clang apart from the rest; seconds each target runs in `make test`.
FUZZ_BUILD ?= $(BUILD)-fuzz
FUZZ_SECONDS ?= 10
NINJA := $(shell command -v ninja 2>/dev/null)

.PHONY: all deps pages native build run test test-pages test-native test-e2e bench ci-under-load clean

all: build

deps:
	@tools/install-deps.sh

pages: deps
	npm run --silent build

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja

native: pages $(BUILD)/build.ninja
	cmake --build $(BUILD)

build: native

run: build
	tools/run.sh $(BUILD)/src/vadrel-pralvedor

test: build
	node tools/check-import-cycles.mjs web
	node tools/check-import-cycles.mjs --folders web
	node --test tests/tools/
	npm run --silent typecheck
	npm run --silent test
	npm run --silent test:browser
	cd $(BUILD) && ctest --output-on-failure -j4
	FUZZ_OUT=$(FUZZ_BUILD) fuzz/run.sh $(FUZZ_SECONDS)
	VADREL_BIN=$(BUILD)/src/vadrel-pralvedor node --test --test-concurrency=1 tests/e2e/
	cmake -S . -B $(TESTKEY_BUILD) -G Ninja -DVADREL_TESTS=OFF \
	  -DVADREL_UPDATE_PUBKEY_FILE=$(CURDIR)/tests/e2e/fixtures/update-test-key.pub
	cmake --build $(TESTKEY_BUILD) --target vadrel-pralvedor
	VADREL_BIN=$(TESTKEY_BUILD)/src/vadrel-pralvedor node --test tests/e2e/self-update.test.mjs

bench: build
	bench/run.sh $(BUILD)

# CI on a fresh clone of CI_REF (default main) with every core kept busy.
CI_REF ?= main
ci-under-load:
	tools/ci-under-load.sh $(CI_REF)

clean:
	rm -rf $(BUILD) $(TESTKEY_BUILD) $(FUZZ_BUILD) dist
