# Writes package.json with the project's version (run at build time: cmake -P).
configure_file(${INPUT} ${OUTPUT} @ONLY)
