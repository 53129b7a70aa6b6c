import sys
from pathlib import Path

# The golden cases' reader is shared with the record schema's tests.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests"))
