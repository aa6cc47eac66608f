# The two commands of the README. Both install what is missing, configure, build
# and lay out the run directory build/run/ before they run anything.
BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
WERROR  ?= OFF

.PHONY: run test build deps clean reset-data

deps:
	@tools/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DVEXO_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@tools/start-system $(BUILD)/run

# Installs the written data into build/run again as a whole: the reset points,
# wind tables, calibration, hand-off and options files the programs changed
# go back to the installed ones (recordings are not installed and stay).
reset-data: build
	@$(BUILD)/tools/mkdata --install $(BUILD)/installed $(BUILD)/run --reset

clean:
	rm -rf $(BUILD)
