// Linked into the test programs that load the GL driver, in sanitizer builds only: the driver's own
// allocations outlive its unloading and cannot be told apart, so leak checking is off there.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
