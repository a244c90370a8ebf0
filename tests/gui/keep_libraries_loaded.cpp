// Preloaded into the program by the smoke test that runs under LeakSanitizer.
// The OpenGL driver is a plugin that is unloaded at exit together with the
// globals that still point at its allocations; LeakSanitizer then sees those
// allocations as leaked and cannot even name the library they came from, so
// no suppression can cover them. With unloading turned into a no-op they stay
// reachable, and every real leak is still reported.
extern "C" int dlclose(void*) {
    return 0;
}
