# The README's commands. Each installs the Debian packages it needs first
# (scripts/setup.sh): "run" only what the two programs need, "test" and
# "package" the rest.
BUILD ?= build
JOBS ?= $(shell nproc)
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: setup setup-demo programs build run test package clean

setup-demo:
	./scripts/setup.sh demo

setup:
	./scripts/setup.sh test

# The two programs and their libraries only: no tests, no benchmarks.
programs: setup-demo
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target query query-registry

build: setup
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)

run: programs
	./scripts/run-demo.sh $(BUILD)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

# The Debian package, in $(BUILD)/package.
package: setup
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target packaged
	cd $(BUILD) && cpack -G DEB -B package

clean:
	rm -rf $(BUILD)
