// The native entry: the engine's load hook calls it once the library is loaded.
// It creates the application delegate (arrives with the application core).

extern "C" void engine_app_init(void* /*vm*/) {}
