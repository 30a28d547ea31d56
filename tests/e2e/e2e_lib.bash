# Folded into lib.bash. A test that still sources this file fails at once rather than running
# without its helpers: source "$E2E_TOOLS/lib.bash" instead ($work is the scratch directory;
# check, expect_run, start_xvfb, timeline_of, long_pauses, fail, fatal and finish are there).
echo "FAIL: ${BASH_SOURCE[1]:-a test} sources tests/e2e/e2e_lib.bash, which is now part of tests/e2e/lib.bash" >&2
exit 1
