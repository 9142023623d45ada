# The two commands of a fresh machine:
#   make run   - install what is missing, build, start the game
#   make test  - install what is missing, build with warnings as errors and the
#                sanitizers, pass every test
JOBS ?= $(shell nproc)

.PHONY: run build test soak-long bench art sounds solve clean

run: build
	./build/release/kulibrix

build:
	tools/install-deps.sh run
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKULIBRIX_TESTS=OFF
	cmake --build build/release -j $(JOBS) --target kulibrix

test:
	tools/install-deps.sh test
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKULIBRIX_WERROR=ON -DKULIBRIX_SANITIZE=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build

# ---- Developer targets

# Redraws the twelve pictures into src/assets/pictures/ and docs/contact_sheet.png.
art:
	tools/install-deps.sh art
	/usr/bin/python3 tools/art/generate.py

# Resynthesises the four effects and the tune into data/.
sounds:
	tools/install-deps.sh sounds
	/usr/bin/python3 tools/sounds/generate.py
