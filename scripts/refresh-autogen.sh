# CMake 3.25's moc step with Ninja misses headers that a folder gained since the build folder was
# made; forgetting its stamps makes it look at every header again (quick when nothing changed).
find "$1" -path '*_autogen/timestamp' -delete 2>/dev/null || true
