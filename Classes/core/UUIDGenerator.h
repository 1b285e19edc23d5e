#pragma once
// The device identifier generator: a version-1 style identifier built from
// the wall clock and a small generator of its own, seeded with the time.

// Bits 16..30 of the next state of the generator (0..32767).
int _rand();
// 100-nanosecond intervals since 15 October 1582, from the wall clock.
void get_system_time(unsigned long long* t);
// Reseeds the generator with the current Unix seconds and writes 14 bytes:
// seven draws, each as its low byte then its high byte.
void get_random(char* out);
// Writes 36 characters ("XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", upper-case
// hexadecimal) and a terminating zero into out (at least 37 bytes). Returns 1.
int M_Create_UUID(char* out);
