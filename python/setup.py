"""Compiles the _barvik extension with the repository's CMake build for `pip wheel` / `pip install`."""

import os
import pathlib
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

REPOSITORY = pathlib.Path(__file__).resolve().parent.parent


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = REPOSITORY / "build" / "wheel"
        subprocess.run(["cmake", "-S", str(REPOSITORY), "-B", str(build), "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release", "-DBARVIK_PYTHON=ON", "-DBARVIK_BUILD_TESTS=OFF",
                        "-DBARVIK_BUILD_TOOLS=OFF", "-DBARVIK_INSTALL=OFF", f"-DPython_EXECUTABLE={sys.executable}"],
                       check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "2")
        subprocess.run(["cmake", "--build", str(build), "--target", "_barvik", "-j", jobs], check=True)
        built = next((build / "python" / "barvik").glob("_barvik*.so"))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        self.copy_file(str(built), str(target))


setup(ext_modules=[Extension("barvik._barvik", sources=[])], cmdclass={"build_ext": CMakeBuild})
