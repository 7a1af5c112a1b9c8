BUILD := build
JOBS := $(shell nproc)
BUILD_TOOL := cmake --build $(BUILD) -j $(JOBS)

.PHONY: deps configure build run run-fr test bench sounds clean

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# Everything: both programs, the tests and the benchmarks.
build: configure
	$(BUILD_TOOL) -- --no-print-directory

# `run` and `run-fr` build only the program they start.
run: configure
	$(BUILD_TOOL) --target Tavorin -- --no-print-directory
	mkdir -p $(BUILD)/run && cd $(BUILD)/run && ../Tavorin

run-fr: configure
	$(BUILD_TOOL) --target Vardelune -- --no-print-directory
	mkdir -p $(BUILD)/run && cd $(BUILD)/run && ../Vardelune

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/tests/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] && QT_QPA_PLATFORM=offscreen "$$b"; done; true

sounds:
	BUILD=$(abspath $(BUILD)) tools/render-sounds

clean:
	rm -rf $(BUILD)
