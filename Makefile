# Kestrel: `make run` starts the program, `make test` runs the test suite.
# Both install what is missing first (Debian packages), then configure and build.
# `make install` installs into PREFIX (under DESTDIR when given); `make package`
# builds a Debian package in the build folder.

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all deps configure build run test bench demo install package clean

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

# Builds as the user; only the copying asks for sudo, and only when the
# target folder is not writable (so the build folder never belongs to root).
install: build
	@dest="$(DESTDIR)$(PREFIX)"; probe="$$dest"; \
	while [ ! -e "$$probe" ]; do probe=$$(dirname "$$probe"); done; \
	sudo=""; \
	if [ ! -w "$$probe" ] && [ "$$(id -u)" -ne 0 ]; then sudo="sudo"; fi; \
	$$sudo env DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

package: build
	@cd $(BUILD_DIR) && cpack -G DEB

clean:
	@rm -rf $(BUILD_DIR)
