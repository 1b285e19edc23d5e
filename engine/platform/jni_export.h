#pragma once
// Marks a function the Java VM looks up by name: C linkage and default
// visibility (everything else in the library is hidden).

#include <jni.h>

#define ENGINE_JNI_EXPORT extern "C" JNIEXPORT
