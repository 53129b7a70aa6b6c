# Stands in for a test whose tool is not installed, and fails saying so:
#   cmake -DTOOL=groff -DPACKAGE=groff-base -P missing_tool.cmake
message(FATAL_ERROR "${TOOL} is not installed, so this test cannot run: "
                    "apt-get install ${PACKAGE}")
