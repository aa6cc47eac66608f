# The two commands of the README. Both install what is missing, configure, build
# and lay out the run directory build/run/ before they run anything.
BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
WERROR  ?= OFF

.PHONY: run test build deps clean reset-data sanitize

deps:
	@tools/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DVEXO_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@tools/start-system $(BUILD)/run

# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build directory of their own (SDL's own leaks are suppressed, not ours).
SANITIZE_BUILD ?= build-sanitize
sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DVEXO_WERROR=$(WERROR) -DVEXO_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 1500

# Installs the written data into build/run again as a whole: the reset points,
# wind tables, calibration, hand-off and options files the programs changed
# go back to the installed ones (recordings are not installed and stay).
reset-data: build
	@$(BUILD)/tools/mkdata --install $(BUILD)/installed $(BUILD)/run --reset

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
