package org.kiln.lib;

import com.tuvrina.standin.CallLog;

/** Stand-in for the engine's activity base class. */
public class KilnActivity {
    /** Shows a full-screen (interstitial) advertisement. */
    public static void showInterstitialAd() {
        CallLog.record("KilnActivity", "showInterstitialAd");
    }
}
