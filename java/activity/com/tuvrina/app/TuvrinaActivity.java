package com.tuvrina.app;

import com.tuvrina.standin.CallLog;
import org.kiln.lib.KilnActivity;

/** Stand-in for the game's main activity: cross-promotion and the activity instance. */
public class TuvrinaActivity extends KilnActivity {
    private static final TuvrinaActivity instance = new TuvrinaActivity();

    public static TuvrinaActivity getInstance() {
        CallLog.record("TuvrinaActivity", "getInstance");
        return instance;
    }

    public static TuvrinaActivity showMore() {
        CallLog.record("TuvrinaActivity", "showMore");
        return instance;
    }

    public static TuvrinaActivity hideMore() {
        CallLog.record("TuvrinaActivity", "hideMore");
        return instance;
    }

    public static TuvrinaActivity mainScreenTrue() {
        CallLog.record("TuvrinaActivity", "mainScreenTrue");
        return instance;
    }

    public static TuvrinaActivity mainScreenFalse() {
        CallLog.record("TuvrinaActivity", "mainScreenFalse");
        return instance;
    }
}
