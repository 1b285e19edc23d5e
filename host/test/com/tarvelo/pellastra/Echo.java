package com.tarvelo.pellastra;

/** String-returning methods for the native tests that host a JVM themselves. */
public final class Echo {
    private Echo() {}

    /** The text, "|", and its length in UTF-16 units, as this VM holds it. */
    public static String describe(String text) {
        return text + "|" + text.length();
    }

    public static String none() {
        return null;
    }

    public static String fail() {
        throw new IllegalStateException("failing on purpose");
    }
}
