# The interpreter's Python plugin: O-words are the functions of `oword`.
import os
import sys

# The controller's Python leaves PYTHONPATH alone; honour it, so that a
# cutting_data module not installed (a build's) is found all the same.
for folder in reversed(os.environ.get("PYTHONPATH", "").split(os.pathsep)):
    if folder and folder not in sys.path:
        sys.path.insert(0, folder)

import oword  # noqa: E402,F401
