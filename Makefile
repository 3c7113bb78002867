# Kestrel: `make run` starts the program, `make test` runs the test suite.
# Both install what is missing first (Debian packages), then configure and build.

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test bench demo demo-window clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -x $(BUILD_DIR)/src/gui/kestrel ]; then \
		$(BUILD_DIR)/src/gui/kestrel; \
	else \
		echo "Kestrel is built; its window is not part of this build yet."; \
	fi

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@./bench/run-all.sh $(BUILD_DIR)

demo: build
	@./scripts/demo.sh $(BUILD_DIR)

demo-window: build
	@./scripts/demo-window.sh $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR)
