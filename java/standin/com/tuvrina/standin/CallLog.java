package com.tuvrina.standin;

import java.util.ArrayList;
import java.util.List;

/**
 * Every call the stand-in classes receive, in order, as "Class.method(arg, arg)". The
 * integration tests read and clear it.
 */
public final class CallLog {
    private static final List<String> calls = new ArrayList<>();

    private CallLog() {}

    public static synchronized void record(String className, String method, Object... args) {
        StringBuilder call = new StringBuilder(className).append('.').append(method).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) call.append(", ");
            call.append(args[i]);
        }
        calls.add(call.append(')').toString());
    }

    public static synchronized List<String> calls() {
        return new ArrayList<>(calls);
    }

    /** Returns the calls recorded so far and forgets them. */
    public static synchronized List<String> take() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }
}
