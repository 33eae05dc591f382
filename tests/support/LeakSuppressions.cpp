// Fontconfig, pango and harfbuzz keep caches for the life of the process once
// text has been found a font or a picture with lettering has been drawn; the
// leak checker is told they are not leaks of ours. Compiled into every test
// program (an unused function in a build without the checker).
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libharfbuzz\n";
}
