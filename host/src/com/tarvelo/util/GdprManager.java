package com.tarvelo.util;

import java.util.ArrayList;
import java.util.List;

/**
 * The host's consent class as the native library calls it: the device's
 * country, and opening the consent-information page. It stands in for the
 * app's own: the test program sets the answer and can make both calls throw.
 */
public final class GdprManager {
    private static String country = "null";
    private static boolean failing = false;
    private static final List<String> opened = new ArrayList<>();

    private GdprManager() {}

    public static String gdpr_getCountry() {
        if (failing) throw new IllegalStateException("no country, on purpose");
        return country;
    }

    public static void gdpr_openUrl(String url) {
        if (failing) throw new IllegalStateException("no browser, on purpose");
        opened.add(url);
    }

    /** What gdpr_getCountry answers from now on; null answers no string. */
    public static void answer(String text) {
        country = text;
    }

    /** Whether both calls throw from now on. */
    public static void fail(boolean on) {
        failing = on;
    }

    /** The pages opened since the last take, oldest first. */
    public static List<String> takeOpened() {
        List<String> taken = new ArrayList<>(opened);
        opened.clear();
        return taken;
    }
}
