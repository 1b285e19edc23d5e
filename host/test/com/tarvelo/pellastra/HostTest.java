package com.tarvelo.pellastra;

import com.sun.net.httpserver.HttpServer;
import com.tarvelo.util.MoreManager;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import java.util.stream.Stream;

/**
 * Loads libpellastra.so into this JVM the way the activity does, calls every
 * native callback with real Java values and checks what the library asks of
 * the host in return.
 *
 * The test runs itself twice: the outer run starts a second JVM (with JNI
 * checking on) that drives the library, then checks that run's exit status
 * and the library's log lines, which the library writes to the process's
 * standard error.
 *
 * Usage: HostTest LIBRARY     (outer run)
 *        HostTest --drive LIBRARY
 */
public final class HostTest {
    private static final List<String> failures = new ArrayList<>();

    private HostTest() {}

    public static void main(String[] args) throws Exception {
        if (args.length == 2 && args[0].equals("--drive")) {
            drive(args[1]);
        } else if (args.length == 1) {
            outer(args[0]);
        } else {
            System.err.println("usage: HostTest [--drive] LIBRARY");
            System.exit(2);
        }
    }

    private static void check(boolean ok, String what) {
        if (!ok) failures.add(what);
    }

    private static void finish() {
        for (String failure : failures) System.out.println("FAILED: " + failure);
        System.out.println(failures.isEmpty() ? "host test passed" : failures.size() + " checks failed");
        System.exit(failures.isEmpty() ? 0 : 1);
    }

    // ---- outer run -------------------------------------------------------------------------

    private static void outer(String library) throws Exception {
        Path java = Paths.get(System.getProperty("java.home"), "bin", "java");
        List<String> command = new ArrayList<>(List.of(java.toString(), "-Xcheck:jni",
                "-cp", System.getProperty("java.class.path"), HostTest.class.getName(), "--drive", library));
        Process child = new ProcessBuilder(command).start();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        Thread pump = new Thread(() -> copy(child.getInputStream(), out));
        pump.start();
        String err = new String(child.getErrorStream().readAllBytes(), StandardCharsets.UTF_8);
        int status = child.waitFor();
        pump.join();
        String stdout = out.toString(StandardCharsets.UTF_8);
        System.out.print(stdout);
        System.out.print(err);

        check(status == 0, "the driving JVM exited with " + status);
        check(stdout.contains("host test passed"), "the driving JVM did not finish its checks");
        check(!(stdout + err).contains("WARNING in native method"), "JNI checking reported a misuse");
        String[] logged = {
            "Java_com_tarvelo_pellastra_pellastra_doneAppName : Pellastra \uD83D\uDE00 \u00E9",
            "Java_com_tarvelo_pellastra_pellastra_doneAppVersion : 2.3.4",
            "Java_com_tarvelo_pellastra_pellastra_doneGooPlayNation : de",
            "Java_com_tarvelo_pellastra_pellastra_doneInappList : $0.99|$1.99",
            "Java_com_tarvelo_pellastra_pellastra_doneGooPlayMessage",
            "Java_com_tarvelo_pellastra_pellastra_doneGooPlayGameStart : match-text 7",
            "NetworkManager::ReceiveGooglePlayMsg = a",
            "NetworkManager::JniMessage = 21 ",
        };
        for (String line : logged) check(err.contains(line), "log line missing: " + line);
        check(!err.contains("doneCountryCode"), "the country-code callback writes no log line");
        check(!err.contains("doneLangageCode"), "the language callback writes no log line");
        check(!err.contains("doneGooPlaySavedgameLoad"), "the saved-game callback writes no log line");
        finish();
    }

    private static void copy(InputStream in, ByteArrayOutputStream out) {
        try {
            in.transferTo(out);
        } catch (IOException e) {
            failures.add("reading the driver's output: " + e);
        }
    }

    // ---- driving run -----------------------------------------------------------------------

    private static byte[] message(char letter, int length) {
        byte[] bytes = new byte[length];
        if (length > 0) bytes[0] = (byte) letter;
        return bytes;
    }

    private static List<NetworkJNI.Call> mapRequests(List<NetworkJNI.Call> calls) {
        List<NetworkJNI.Call> found = new ArrayList<>();
        for (NetworkJNI.Call call : calls) {
            if (call.code == 21) found.add(call);
        }
        return found;
    }

    private static void checkOneMapRequest(List<NetworkJNI.Call> calls, String what) {
        check(calls.size() == 1, what + ": expected one request, got " + calls);
        if (calls.size() != 1) return;
        NetworkJNI.Call call = calls.get(0);
        check(call.code == 21 && call.form.equals("ints"), what + ": not code 21 in the int form: " + call);
        check(call.ints[0] >= 1 && call.ints[0] <= 566, what + ": map number out of range: " + call);
        check(call.ints[1] == 0 && call.ints[2] == 0, what + ": unused integers not 0: " + call);
    }

    // The cross-promotion exports: a valid call fetches the catalogue from a
    // server on this machine; missing or unknown arguments fetch nothing.
    private static void checkCrossPromotion() throws IOException {
        Set<String> asked = new TreeSet<>();
        HttpServer server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
        server.createContext("/", exchange -> {
            synchronized (asked) {
                asked.add(exchange.getRequestURI().getPath());
            }
            exchange.sendResponseHeaders(404, -1);
            exchange.close();
        });
        server.start();
        String base = "http://127.0.0.1:" + server.getAddress().getPort();
        MoreManager more = new MoreManager();
        String own = "com.tarvelo.pellastra";
        int[] answers = {
            more.NativeMoreSet("AOS_PACKAGE", "webp", "kr", own, base + "/aos.json", 1, 0),
            more.NativeMoreSet("iOS_APPID", "png", null, own, base + "/ios-no-country.json", 0, 1),
            more.NativeMoreSet(null, "webp", "kr", own, base + "/no-store.json", 1, 0),
            more.NativeMoreSet("AOS_PACKAGE", null, "kr", own, base + "/no-type.json", 1, 0),
            more.NativeMoreSet("AOS_PACKAGE", "webp", "kr", null, base + "/no-package.json", 1, 0),
            more.NativeMoreSet("AOS_PACKAGE", "webp", "kr", own, null, 1, 0),
            more.NativeMoreSet("aos_package", "webp", "kr", own, base + "/bad-store.json", 1, 0),
            more.NativeMoreSet("AOS_PACKAGE", "gif", "kr", own, base + "/bad-type.json", 1, 0),
        };
        for (int answer : answers) check(answer == 0, "NativeMoreSet answers 0, got " + answer);
        more.NativeInstallPackage("com.tarvelo.other");
        more.NativeInstallPackage(null);
        Set<String> expected = new TreeSet<>(List.of("/aos.json", "/ios-no-country.json"));
        long deadline = System.nanoTime() + 10_000_000_000L;
        while (System.nanoTime() < deadline) {
            synchronized (asked) {
                if (asked.containsAll(expected)) break;
            }
            try {
                Thread.sleep(10);
            } catch (InterruptedException e) {
                break;
            }
        }
        try {
            Thread.sleep(200);  // time for requests that should not come
        } catch (InterruptedException e) {
            // checked below either way
        }
        synchronized (asked) {
            check(asked.equals(expected), "catalogue requests: expected " + expected + ", got " + asked);
        }
        server.stop(0);
        check(NetworkJNI.take().isEmpty(), "the cross-promotion calls send nothing to the host");
    }

    private static void drive(String library) throws IOException {
        Path home = Paths.get(System.getenv("HOME"));
        System.load(library);
        pellastra app = new pellastra();
        check(NetworkJNI.take().isEmpty(), "loading the library sends nothing before start-up");

        // Values the host reports, including text the JVM holds as surrogate pairs and nulls.
        app.doneAppName("Pellastra \uD83D\uDE00 \u00E9");
        app.doneAppName(null);
        app.doneAppVersion("2.3.4");
        app.doneGooPlayNation("de");
        app.doneCountryCode(82);
        app.doneLangageCode(2);
        app.doneLangageCode(99);
        app.doneInappList("$0.99|$1.99");
        app.doneInappList(null);
        check(NetworkJNI.take().isEmpty(), "reported values send nothing");

        // A map request answers with code 21, whatever the array's length.
        app.doneGooPlayMessage(message('a', 1));
        checkOneMapRequest(NetworkJNI.take(), "map request of 1 byte");
        for (int length : new int[] {2, 31, 32, 33, 4096}) {
            byte[] bytes = message('a', length);
            Arrays.fill(bytes, 1, length, (byte) 0xFF);
            app.doneGooPlayMessage(bytes);
            checkOneMapRequest(NetworkJNI.take(), "map request of " + length + " bytes");
        }

        // Empty, null and unknown messages send nothing and break nothing.
        app.doneGooPlayMessage(new byte[0]);
        app.doneGooPlayMessage(null);
        for (byte first : new byte[] {0, (byte) 0xFF, (byte) 0x80, 'Q', '@', '{'}) {
            app.doneGooPlayMessage(new byte[] {first, 1, 2, 3, 4});
        }
        check(NetworkJNI.take().isEmpty(), "empty, null and unknown messages send nothing");

        // A handler that throws: the library clears the exception and the next request works.
        NetworkJNI.throwOnNextCall();
        try {
            app.doneGooPlayMessage(message('a', 1));
        } catch (Throwable t) {
            check(false, "an exception thrown by the host leaked back into the caller: " + t);
        }
        checkOneMapRequest(NetworkJNI.take(), "map request that threw");
        app.doneGooPlayMessage(message('a', 1));
        checkOneMapRequest(NetworkJNI.take(), "map request after the one that threw");

        // The opponent's rematch alone starts nothing.
        app.doneGooPlayMessage(message('i', 1));
        check(NetworkJNI.take().isEmpty(), "the opponent's rematch alone sends nothing");

        // Before start-up has read the player's record, record changes wait: nothing is
        // uploaded or written.
        String record = "{\"saveCount\":99,\"gold\":12345,\"itemList\":[1,2,3]}";
        app.doneGooPlaySavedgameLoad(record);
        app.doneGooPlaySavedgameLoad(null);
        app.doneGooPlayMessage(message('s', 1));
        app.doneGooPlayMessage(new byte[] {'w', 0, 0, 0x0B, (byte) 0xB8});
        app.doneGooPlayMessage(message('y', 1));
        app.doneGooPlayMessage(new byte[] {'z', 0});
        app.doneGooPlayMessage(new byte[] {'p', 1});
        check(NetworkJNI.take().isEmpty(), "record changes before start-up send nothing");

        // A match start with no scene running is ignored.
        app.doneGooPlayGameStart("match-text", 7);
        app.doneGooPlayGameStart(null, 0);
        check(NetworkJNI.take().isEmpty(), "a match start without a scene sends nothing");

        for (char letter : new char[] {'A', 'e', 'j', 'n', 'r', 't', 'u', 'x'}) {
            app.doneGooPlayMessage(new byte[] {(byte) letter, 1, 0, 0, 1});
        }
        check(NetworkJNI.take().isEmpty(), "the other letters send nothing before start-up");

        checkCrossPromotion();

        try (Stream<Path> written = Files.walk(home)) {
            List<Path> files = written.filter(Files::isRegularFile).toList();
            check(files.isEmpty(), "nothing is written before start-up, found "
                    + files.subList(0, Math.min(files.size(), 5)));
        }
        finish();
    }
}
