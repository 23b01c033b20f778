package com.tuvrina.test;

/** Methods the C++ tests of the engine's JNI support look up and call. */
public final class JniFixture {
    public static String last = "";
    public static int calls;

    private final int value;

    public JniFixture(int value) {
        this.value = value;
    }

    public int getValue() {
        return value;
    }

    public static void take(String text) {
        last = text;
        calls++;
    }

    public static void takeAll(boolean z, int i, float f, double d, String s) {
        last = z + "," + i + "," + f + "," + d + "," + s;
        calls++;
    }

    public static String echo(String text) {
        calls++;
        return text;
    }

    public static void fail() {
        calls++;
        throw new IllegalStateException("fixture failure");
    }

    /** The UTF-16 code units of a string, as "0041 D83E ..." for exact comparisons. */
    public static String units(String text) {
        if (text == null) return "null";
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < text.length(); i++) {
            if (i > 0) out.append(' ');
            out.append(String.format("%04X", (int) text.charAt(i)));
        }
        return out.toString();
    }

    /** A string from UTF-16 code units given as in units(). */
    public static String fromUnits(String units) {
        StringBuilder out = new StringBuilder();
        if (units.isEmpty()) return "";
        for (String unit : units.split(" ")) out.append((char) Integer.parseInt(unit, 16));
        return out.toString();
    }
}
