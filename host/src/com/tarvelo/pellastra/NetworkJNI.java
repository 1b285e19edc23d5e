package com.tarvelo.pellastra;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * The host's end of the native library's requests. It stands in for the
 * activity's handler: every call is recorded, in order, for the test program
 * to check.
 */
public final class NetworkJNI {
    /** One request as the library made it. */
    public static final class Call {
        public final String form;   // "ints", "bytes" or "string"
        public final int code;
        public final int[] ints;    // the three integers of the int form
        public final byte[] bytes;  // the array of the byte form
        public final String text;   // the text of the string form

        Call(String form, int code, int[] ints, byte[] bytes, String text) {
            this.form = form;
            this.code = code;
            this.ints = ints;
            this.bytes = bytes;
            this.text = text;
        }

        @Override
        public String toString() {
            switch (form) {
                case "ints": return code + " " + Arrays.toString(ints);
                case "bytes": return code + " bytes" + Arrays.toString(bytes);
                default: return code + " \"" + text + "\"";
            }
        }
    }

    private static final List<Call> calls = new ArrayList<>();
    private static boolean throwNext = false;

    private NetworkJNI() {}

    public static void doJniMessage(int code, int a, int b, int c) {
        record(new Call("ints", code, new int[] {a, b, c}, null, null));
    }

    public static void doJniMessage(int code, byte[] data) {
        record(new Call("bytes", code, null, data, null));
    }

    public static void doJniMessage(int code, String text) {
        record(new Call("string", code, null, null, text));
    }

    /** The calls made since the last take, oldest first. */
    public static List<Call> take() {
        List<Call> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }

    /** Makes the next request throw after it was recorded, as a failing handler would. */
    public static void throwOnNextCall() {
        throwNext = true;
    }

    private static void record(Call call) {
        calls.add(call);
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("host handler failed for code " + call.code);
        }
    }
}
