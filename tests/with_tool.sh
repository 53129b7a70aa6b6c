#!/bin/sh
# Runs a test whose tool another package installs, or skips it (exit 77)
# naming the package, as the test runs: a tool installed after CMake was
# configured is found all the same.
#   with_tool.sh 'CHECK' PACKAGE COMMAND...
check=$1 package=$2
shift 2
if ! sh -c "$check" >/dev/null 2>&1; then
  echo "SKIPPED: this test needs $package (apt-get install $package)"
  exit 77
fi
exec "$@"
