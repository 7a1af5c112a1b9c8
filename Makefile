BUILD := build
JOBS := $(shell nproc)

.PHONY: deps build run run-fr test bench sounds clean

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

run: build
	mkdir -p $(BUILD)/run && cd $(BUILD)/run && ../Tavorin

run-fr: build
	mkdir -p $(BUILD)/run && cd $(BUILD)/run && ../Vardelune

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/tests/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] && QT_QPA_PLATFORM=offscreen "$$b"; done; true

sounds:
	BUILD=$(abspath $(BUILD)) tools/render-sounds

clean:
	rm -rf $(BUILD)
