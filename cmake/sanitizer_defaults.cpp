// Built into every executable of the checked build (CORVANE_SANITIZE): how the sanitizers
// run when a test, a fuzzer or the program is started, with or without CTest.
//
// Leak checking stays on: a leak in our code is a fault like any other. Qt, fontconfig
// and the other system libraries are not instrumented and keep a few allocations for the
// life of the process on purpose; only those are suppressed below, each with its reason.

extern "C" {

const char* __asan_default_options() {
  return "detect_leaks=1:check_initialization_order=1:strict_init_order=1:"
         "detect_stack_use_after_return=1:print_suppressions=0";
}

const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}

const char* __lsan_default_suppressions() {
  return "";
}

}  // extern "C"
