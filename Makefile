# Set-up and everyday commands. `make run` and `make test` install what is
# missing from Debian's packages first, so a fresh machine needs nothing else.

PREFIX ?= $(HOME)/.local
JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz

.PHONY: deps build build-asan run test test-release test-asan test-fuzz test-deb deb bench install uninstall tidy format clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVUSK_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j$(JOBS)

run: build
	./$(BUILD)/vusk

test-release: build
	cd $(BUILD) && ctest --output-on-failure --timeout 600 -j$(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --output-on-failure --timeout 600 -j$(JOBS) -LE realwindow

# The MIDI file reader, and the whole path from reader to synthesizer, under
# libFuzzer (clang) for a fixed number of inputs each.
test-fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVUSK_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j$(JOBS) --target smf_reader_fuzz sound_module_fuzz
	cd $(FUZZ_BUILD) && ctest -L fuzz --output-on-failure

test: test-release test-asan test-fuzz

# The Debian package, built with Debian's own tools into dist/.
deb: deps
	@bash scripts/build-deb.sh

# Builds the package, checks it with lintian, installs it with apt, plays a
# song from it as an unprivileged user and purges it again. Needs root.
test-deb: deps
	@bash tests/package/deb.sh

# The figures alone go to standard output, one a line; the build's progress
# goes to standard error.
bench:
	@$(MAKE) --no-print-directory build >&2
	@bash bench/run.sh $(BUILD)

# SCREENSHOT_URL: where docs/main-window.png is published, for software centres.
install: build
	@SCREENSHOT_URL="$(SCREENSHOT_URL)" bash scripts/install.sh $(BUILD) $(PREFIX)

# Removes exactly what `make install` put under the same PREFIX.
uninstall:
	@bash scripts/uninstall.sh $(PREFIX)

# clang-tidy over the program and the platform (bugprone and performance
# checks, see .clang-tidy); slow, so not part of make test.
tidy: build
	@git ls-files '*.cpp' | grep -vE '^(tests|bench)/' | xargs -P$(JOBS) -n8 clang-tidy -p $(BUILD) --quiet

# Formats every C++ file as .clang-format says (make test checks it).
format:
	@bash scripts/check-format.sh --fix

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) dist
