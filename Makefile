# Kestrel: `make run` starts the program, `make test` runs the test suite.
# Both install what is missing first (Debian packages), then configure and build.
# `make install` installs into PREFIX (under DESTDIR when given); `make package`
# builds a Debian package in the build folder.
#
# Checked builds, each in a folder of its own:
#   make check-asan   AddressSanitizer + UBSan, every test that needs no display
#   make check-tsan   ThreadSanitizer, the window tests included
#   make fuzz         every fuzz target for FUZZ_SECONDS each (clang, libFuzzer)
#   make check-format every C++ file laid out as .clang-format says
# WERROR=ON turns warnings into errors (CI does); GUI=OFF builds without the
# window, where QtWebEngine is missing.

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Tests run three to a core: most of a test's time goes to waiting on its
# stand-in server and its pauses, not to computing.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 3 )))
PREFIX ?= /usr/local
WERROR ?= OFF
GUI ?= ON
FUZZ_SECONDS ?= 60
SANITIZER_FILES := $(CURDIR)/tests/sanitizers

# The main build compiles with clang++ when the machine has one (Debian's
# clang-tidy brings clang++-14 along): it compiles this tree in about 60%
# of g++'s time. CXX=g++ (or any other compiler) chooses for yourself; the
# checked builds keep the system's compiler.
ifeq ($(origin CXX),default)
MAIN_CXX := $(shell command -v clang++ 2>/dev/null || ls /usr/bin/clang++-[0-9]* 2>/dev/null | sort -t- -k2 -n | tail -n 1)
else
MAIN_CXX := $(CXX)
endif

# Runtime options of the sanitized suites; the suppressions hold only the
# accesses third-party libraries make themselves (see tests/sanitizers/).
# The runtime's __tls_get_addr interceptor (GCC 12's, as LLVM's up to 16)
# takes a dynamic TLS block that happens to start at a certain offset in
# its page for one with an old glibc's header, and the leak check then
# dies reading a range that is none ("Tracer caught signal 11"), in
# whichever test program the binary's layout makes it happen.
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:intercept_tls_get_addr=0 \
	LSAN_OPTIONS=suppressions=$(SANITIZER_FILES)/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
TSAN_ENV = TSAN_OPTIONS=suppressions=$(SANITIZER_FILES)/tsan.supp:halt_on_error=1:second_deadlock_stack=1:die_after_fork=0

# `make lupdate` brings translations/*.ts in step with the sources: new
# texts come in unfinished, texts no longer used go.
.PHONY: all deps configure build run test lupdate bench demo install package clean check-asan check-tsan check-format fuzz demo-window

all: build

deps:
	@./scripts/install-deps.sh $(if $(filter OFF,$(GUI)),--no-gui)

configure: deps
	@./scripts/configure.sh $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKESTREL_WERROR=$(WERROR) -DKESTREL_BUILD_GUI=$(GUI) \
		$(if $(MAIN_CXX),-DCMAKE_CXX_COMPILER=$(MAIN_CXX))

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -x $(BUILD_DIR)/src/gui/kestrel ]; then \
		$(BUILD_DIR)/src/gui/kestrel; \
	else \
		echo "Kestrel is built; its window is not part of this build yet."; \
	fi

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS)

# Only what the suite needs: no window, no benchmarks, no installation.
check-asan:
	@./scripts/install-deps.sh --no-gui
	@./scripts/configure.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTREL_WERROR=$(WERROR) \
		-DKESTREL_SANITIZE=address,undefined -DKESTREL_BUILD_GUI=OFF -DKESTREL_BUILD_BENCH=OFF \
		-DKESTREL_BUILD_DIST=OFF
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && env $(ASAN_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The login browser is left out: Chromium, Mesa, X11 and GLib under it are not
# built with ThreadSanitizer, and each run reports a different one of them.
check-tsan: deps
	@./scripts/configure.sh build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTREL_WERROR=$(WERROR) \
		-DKESTREL_SANITIZE=thread -DKESTREL_BUILD_BENCH=OFF -DKESTREL_BUILD_DIST=OFF
	@cmake --build build-tsan -j $(JOBS)
	@cd build-tsan && env $(TSAN_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) \
		-E '^kestrel_login_browser_tests$$'

# Lists the files whose layout differs from .clang-format (and fails);
# `scripts/check-format.sh --fix FILE...` rewrites them.
check-format:
	@./scripts/install-deps.sh --format
	@./scripts/check-format.sh

# libFuzzer targets, built with clang; never part of `make test`.
fuzz:
	@./scripts/install-deps.sh --no-gui
	@./scripts/install-deps.sh --fuzz
	@./scripts/configure.sh build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DKESTREL_FUZZ=ON -DKESTREL_SANITIZE=address,undefined -DKESTREL_BUILD_TESTS=OFF \
		-DKESTREL_BUILD_GUI=OFF -DKESTREL_BUILD_BENCH=OFF -DKESTREL_BUILD_DIST=OFF
	@cmake --build build-fuzz -j $(JOBS)
	@./fuzz/run-all.sh build-fuzz $(FUZZ_SECONDS)

lupdate: configure
	@cmake --build $(BUILD_DIR) --target lupdate

bench: build
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target kestrel_benchmarks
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

demo-window: build
	@./scripts/demo-window.sh $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR)
