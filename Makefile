# Ombrelune: `make run` starts the program, `make test` runs every test layer.
SHELL := /bin/bash
.DEFAULT_GOAL := run
BUILD ?= build
PROFILE ?= dev
JOBS ?= $(shell nproc)
SERVICE_PORT ?= 8787

.PHONY: deps npm ui host service build run test lint bench package clean

deps:
	@scripts/install-deps

node_modules/.package-lock.json: package.json package-lock.json
	npm ci --no-audit --no-fund

npm: deps node_modules/.package-lock.json

ui: npm
	OMBRELUNE_PROFILE=$(PROFILE) npx vite build --logLevel warn

host: deps ui
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DOMBRELUNE_PROFILE=$(PROFILE) > /dev/null
	cmake --build $(BUILD) -j$(JOBS)

service: npm
	@if [ -f dev-service/tsconfig.json ]; then npx tsc -p dev-service/tsconfig.json; fi

build: host service

run: build
	@scripts/run-app $(BUILD)/ombrelune $(SERVICE_PORT)

lint: npm
	npx eslint --max-warnings 0 .
	npx prettier --check .
	npx tsc --noEmit -p tsconfig.json
	npx tsc --noEmit -p dev-service/tsconfig.test.json
	@git ls-files -- 'host/*.cc' 'host/*.h' 'host/*.cpp' 'bench/*.cpp' | xargs -r clang-format --dry-run --Werror

test: build lint
	scripts/with-desktop-session scripts/test-all $(BUILD)

bench: build
	scripts/with-desktop-session scripts/bench-all $(BUILD)

# The package always carries the release profile, built in its own folder.
RELEASE_BUILD ?= build-release
package:
	$(MAKE) host BUILD=$(RELEASE_BUILD) PROFILE=release
	scripts/package-deb $(RELEASE_BUILD) $(RELEASE_BUILD)

clean:
	rm -rf $(BUILD) $(RELEASE_BUILD) ui/dist dev-service/dist
