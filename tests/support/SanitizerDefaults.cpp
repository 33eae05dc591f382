// The sanitizers' settings for every test program, compiled in rather than
// passed through the test environment, so that they hold however a test is
// started (ctest, by hand, under a debugger). Unused functions in a build
// without the sanitizers.
//
// Leak suppressions name system libraries only, each by its shared object, so
// that a leak of our own still fails:
// - fontconfig, pango and harfbuzz keep caches for the life of the process
//   once text has been found a font or a picture with lettering was drawn;
// - libdbus keeps per-process allocations (its thread locks, the session bus
//   address) that it frees only at exit through dbus_shutdown(), which SDL's
//   video drivers under Xvfb never call.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libharfbuzz\nleak:libdbus-1.so\n";
}

extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0"; }

extern "C" const char* __ubsan_default_options();
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
