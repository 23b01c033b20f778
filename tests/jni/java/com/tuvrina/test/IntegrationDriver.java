package com.tuvrina.test;

import com.tuvrina.app.AndroidJNI;
import com.tuvrina.standin.CallLog;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;
import org.kiln.lib.KilnHelper;
import org.kiln.lib.KilnRenderer;

/**
 * Drives the real native library through real JNI as the app's Java side does, one scenario
 * per process (JNI_OnLoad and native init happen once per process):
 *
 * <pre>java -Djava.library.path=DIR -Dtuvrina.dataDir=DIR -Dtuvrina.trackingId=ID
 *      -cp CLASSES com.tuvrina.test.IntegrationDriver SCENARIO</pre>
 *
 * Exits 0 and prints "PASS SCENARIO" when every check holds; otherwise throws (exit 1) after
 * printing the library's state and the log lines it has seen.
 */
public final class IntegrationDriver {
    private static final float FRAME = 1.0f / 60.0f;
    private static final int KEYCODE_BACK = 4;
    private static final int KEYCODE_MENU = 82;
    private static final int KEYCODE_VOLUME_UP = 24;
    /** The class of the scene the launch runs first. */
    private static final String FIRST_SCENE = "SplashActivity";

    private static Path dataDir;
    private static final List<String> log = new ArrayList<>();

    private IntegrationDriver() {}

    public static void main(String[] args) throws Exception {
        if (args.length != 1) throw new IllegalArgumentException("usage: IntegrationDriver SCENARIO");
        String scenario = args[0];
        dataDir = Paths.get(System.getProperty("tuvrina.dataDir"));
        deleteTree(dataDir);
        Files.createDirectories(dataDir);
        KilnHelper.setWritablePath(dataDir.toString() + "/");
        try {
            run(scenario);
        } catch (Throwable failure) {
            System.out.flush();
            System.err.println("FAILED " + scenario + ": " + failure);
            try {
                System.err.println("--- native state ---\n" + NativeProbe.nativeState());
                takeLog();
                System.err.println("--- native log ---");
                for (String line : log) System.err.println(line);
            } catch (Throwable ignored) {
                // The library may not be loaded.
            }
            System.err.println("--- Java calls ---\n" + CallLog.calls());
            throw failure;
        }
        System.out.println("PASS " + scenario);
    }

    private static void run(String scenario) throws Exception {
        switch (scenario) {
            case "onload": onLoad(); break;
            case "before_init": beforeInit(); break;
            case "first_init": firstInit(); break;
            case "second_init": secondInit(); break;
            case "launch_settings": launchSettings(); break;
            case "adcolony": adColony(); break;
            case "scale": scale(); break;
            case "scale_bad_input": scaleBadInput(); break;
            case "bridge": bridge(); break;
            case "bridge_absent": bridgeAbsent(); break;
            case "lifecycle": lifecycle(); break;
            case "input": input(); break;
            case "render": render(); break;
            case "no_gl": noGl(); break;
            default: throw new IllegalArgumentException("unknown scenario " + scenario);
        }
    }

    // --- scenarios ---

    /** Loading runs JNI_OnLoad, which asks for JNI 1.4 and takes the writable folder. */
    private static void onLoad() {
        load();
        check(CallLog.take().contains("KilnHelper.getWritablePath()"),
                "JNI_OnLoad asks the helper for the writable folder");
        check(NativeProbe.nativeCallOnLoad() == 0x00010004, "JNI_OnLoad returns JNI_VERSION_1_4");
        Map<String, String> state = NativeProbe.state();
        checkEqual(state.get("settings.file"), dataDir + "/UserDefault.xml", "settings file");
        checkEqual(state.get("scene.type"), "none", "no scene before native init");
    }

    /** Every native before native init does nothing and logs once. */
    private static void beforeInit() {
        load();
        takeLog();
        CallLog.take();  // JNI_OnLoad's own call for the writable folder
        for (int round = 0; round < 2; round++) {
            KilnRenderer.nativeRender();
            KilnRenderer.nativeTouchesBegin(1, 10, 10);
            KilnRenderer.nativeTouchesMove(new int[] {1}, new float[] {20}, new float[] {20});
            KilnRenderer.nativeTouchesEnd(1, 20, 20);
            KilnRenderer.nativeTouchesCancel(new int[] {1}, new float[] {20}, new float[] {20});
            check(!KilnRenderer.nativeKeyDown(KEYCODE_BACK), "Back not handled before init");
            KilnRenderer.nativeOnPause();
            KilnRenderer.nativeOnResume();
            KilnRenderer.nativeOnSurfaceChanged(100, 100);
            AndroidJNI.isAdColonyAdAvailable();
            AndroidJNI.AdColonyVideoShown();
            AndroidJNI.saveShareCallback();
            AndroidJNI.ScaleMyView("90");
        }
        takeLog();
        String[] natives = {"nativeRender", "nativeTouchesBegin", "nativeTouchesMove",
            "nativeTouchesEnd", "nativeTouchesCancel", "nativeKeyDown", "nativeOnPause",
            "nativeOnResume", "nativeOnSurfaceChanged", "isAdColonyAdAvailable",
            "AdColonyVideoShown", "saveShareCallback", "ScaleMyView"};
        for (String name : natives) {
            checkEqual(countLog(name + " called before nativeInit; ignored"), 1,
                    "one line for early " + name);
        }
        checkEqual(log.size(), natives.length, "nothing else logged: " + log);
        check(CallLog.take().isEmpty(), "no Java call before init");
        Map<String, String> state = NativeProbe.state();
        checkEqual(state.get("scene.type"), "none", "no scene");
        checkEqual(state.get("app.launched"), "0", "no application");
        checkEqual(state.get("settings.isAdColonyAdAvailable"), "unset", "settings untouched");
        checkEqual(state.get("global.ScalePixels"), "100", "ScalePixels keeps its load value");
        check(!Files.exists(dataDir.resolve("UserDefault.xml")), "no settings file written");
    }

    /** The first native init creates the application and runs the first scene. */
    private static void firstInit() {
        load();
        CallLog.take();
        KilnRenderer.onSurfaceCreated(1536, 2048);
        Map<String, String> state = NativeProbe.state();
        checkEqual(state.get("app.launched"), "1", "application launched");
        checkEqual(state.get("scene.type"), FIRST_SCENE, "first scene running");
        checkEqual(state.get("view.frame"), "1536x2048", "frame size from native init");
        checkEqual(state.get("view.design"), "768x1024", "design resolution");
        checkEqual(state.get("view.exactFit"), "1", "exact fit");
        checkEqual(Double.parseDouble(state.get("director.interval")), 1.0 / 60.0, "60 fps");
        // The tracker is set first; what the first scene asks of the Java side follows.
        List<String> calls = CallLog.take();
        check(calls.size() >= 2, "launch calls: " + calls);
        checkEqual(calls.subList(0, 2), List.of("KilnRenderer.onSurfaceCreated(1536, 2048)",
                        "AnalyticsBridge.setTrackerWithTrackingId("
                                + System.getProperty("tuvrina.trackingId") + ")"),
                "launch sets the analytics tracker");
        // The renderer's frames run the director's main loop.
        long frames = Long.parseLong(state.get("director.frames"));
        for (int i = 0; i < 3; i++) KilnRenderer.onDrawFrame();
        checkEqual(Long.parseLong(NativeProbe.state().get("director.frames")), frames + 3,
                "three frames drawn");
        takeLog();
        check(countLevel("error") == 0, "no error logged: " + log);
    }

    /** A second native init (new GL context) keeps the scene and posts the event once. */
    private static void secondInit() {
        load();
        KilnRenderer.onSurfaceCreated(768, 1024);
        NativeProbe.nativeStep(FRAME, 5);
        Map<String, String> before = NativeProbe.state();
        checkEqual(before.get("notifications.event_come_to_foreground"), "0", "not posted at launch");
        CallLog.take();
        KilnRenderer.onSurfaceCreated(768, 1024);
        NativeProbe.nativeStep(FRAME, 5);
        Map<String, String> after = NativeProbe.state();
        checkEqual(after.get("scene.id"), before.get("scene.id"), "same scene object");
        checkEqual(after.get("scene.type"), FIRST_SCENE, "scene kept");
        checkEqual(after.get("notifications.event_come_to_foreground"), "1", "posted once");
        checkEqual(CallLog.take(), List.of("KilnRenderer.onSurfaceCreated(768, 1024)"),
                "no second launch");
    }

    /** Every launch writes the launch settings, whatever was stored before. */
    private static void launchSettings() throws IOException {
        Files.writeString(dataDir.resolve("UserDefault.xml"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        + "<plist version=\"1.0\"><dict>"
                        + "<key>Scale_Ratio</key><real>0.5</real>"
                        + "<key>Ad_Gravity_Bottom</key><true/>"
                        + "<key>isAdColonyAdAvailable</key><true/>"
                        + "</dict></plist>\n",
                StandardCharsets.UTF_8);
        load();
        KilnRenderer.onSurfaceCreated(768, 1024);
        Map<String, String> state = NativeProbe.state();
        checkEqual(state.get("settings.Scale_Ratio"), "1", "Scale_Ratio written");
        checkEqual(state.get("settings.Ad_Gravity_Bottom"), "false", "Ad_Gravity_Bottom written");
        checkEqual(state.get("settings.isAdColonyAdAvailable"), "true", "other keys kept");
        // Flushed: the file itself holds the launch values.
        String file = Files.readString(dataDir.resolve("UserDefault.xml"), StandardCharsets.UTF_8)
                .replaceAll("\\s+", "");
        check(file.matches(".*<key>Scale_Ratio</key><real>1(\\.0*)?</real>.*"),
                "file holds Scale_Ratio 1.0: " + file);
        check(file.contains("<key>Ad_Gravity_Bottom</key><false/>"),
                "file holds Ad_Gravity_Bottom false: " + file);
    }

    /** isAdColonyAdAvailable then AdColonyVideoShown: both message boxes, setting false. */
    private static void adColony() throws IOException {
        load();
        KilnRenderer.onSurfaceCreated(768, 1024);
        CallLog.take();
        AndroidJNI.isAdColonyAdAvailable();
        checkEqual(NativeProbe.state().get("settings.isAdColonyAdAvailable"), "true", "available");
        check(settingsFile().contains("<key>isAdColonyAdAvailable</key><true/>"), "flushed true");
        AndroidJNI.AdColonyVideoShown();
        checkEqual(NativeProbe.state().get("settings.isAdColonyAdAvailable"), "false", "shown");
        check(settingsFile().contains("<key>isAdColonyAdAvailable</key><false/>"), "flushed false");
        checkEqual(CallLog.take(), List.of(
                        "KilnHelper.showDialog(AdColony ad Available, AdColony ad Available)",
                        "KilnHelper.showDialog(AdColony Video Compelte, AdColony Video Compelte)"),
                "message boxes");
        takeLog();
        AndroidJNI.saveShareCallback();
        takeLog();
        checkEqual(log, List.of("info|kiln|Sharing Done"), "share callback line");
    }

    /** ScaleMyView("90") twice, then "abc". */
    private static void scale() throws IOException {
        load();
        KilnRenderer.onSurfaceCreated(768, 1024);
        NativeProbe.nativeStep(FRAME, 2);
        takeLog();
        AndroidJNI.ScaleMyView("90");
        takeLog();
        checkEqual(log, List.of("info|kiln|Scale :e 90.000000", "info|kiln|Scale : 0.910000",
                        "info|kiln|Scale : 0.910000", "info|kiln|90 View Scale"),
                "log of the first call");
        Map<String, String> state = NativeProbe.state();
        checkEqual(state.get("global.ScalePixels"), "90", "ScalePixels");
        checkEqual(state.get("scene.anchorX"), "0.5", "anchored at the centre");
        checkEqual(state.get("scene.anchorY"), "0", "anchored at the bottom");
        checkEqual(state.get("scene.actions"), "1", "one scale action");
        checkEqual(Float.parseFloat(state.get("settings.Scale_Ratio")), 0.91f, "Scale_Ratio stored");
        check(settingsFile().matches(".*<key>Scale_Ratio</key><real>0\\.9[01]\\d*</real>.*"),
                "Scale_Ratio flushed: " + settingsFile());
        // Half-way the scene is between 1.0 and 0.91; at 0.5 s it is there.
        NativeProbe.nativeStep(FRAME, 15);
        float half = Float.parseFloat(NativeProbe.state().get("scene.scaleY"));
        check(half < 1.0f && half > 0.91f, "half-way scale " + half);
        NativeProbe.nativeStep(FRAME, 15);
        state = NativeProbe.state();
        checkEqual(Float.parseFloat(state.get("scene.scaleY")), 0.91f, "vertical scale after 0.5 s");
        checkEqual(Float.parseFloat(state.get("scene.scaleX")), 1.0f, "horizontal scale");
        checkEqual(state.get("scene.actions"), "0", "animation over");

        // The second call finds the scale already applied: no animation, no store.
        takeLog();
        AndroidJNI.ScaleMyView("90");
        takeLog();
        checkEqual(log, List.of("info|kiln|Scale :e 90.000000", "info|kiln|Scale : 0.910000",
                        "info|kiln|90 View Scale"),
                "log of the second call");
        checkEqual(NativeProbe.state().get("scene.actions"), "0", "no second animation");

        // Text without digits is no percentage: one warning, and nothing changes.
        takeLog();
        AndroidJNI.ScaleMyView("abc");
        takeLog();
        checkEqual(log, List.of("warn|kiln|ScaleMyView: \"abc\" is not a number; ignored"),
                "abc is refused");
        NativeProbe.nativeStep(FRAME, 30);
        state = NativeProbe.state();
        checkEqual(state.get("global.ScalePixels"), "90", "ScalePixels kept");
        checkEqual(Float.parseFloat(state.get("scene.scaleY")), 0.91f, "the scale kept");
        checkEqual(Float.parseFloat(state.get("settings.Scale_Ratio")), 0.91f, "Scale_Ratio kept");
    }

    /**
     * Null, empty and out-of-range strings read as documented, without undefined behaviour:
     * text without digits is refused, a percentage whose factor no banner asks for is read
     * but not applied.
     */
    private static void scaleBadInput() {
        load();
        KilnRenderer.onSurfaceCreated(768, 1024);
        String[][] cases = {
            {null, "warn|kiln|ScaleMyView: \"\" is not a number; ignored", "100"},
            {"", "warn|kiln|ScaleMyView: \"\" is not a number; ignored", "100"},
            {"  75%", "info|kiln|75 View Scale", "75"},
            {"+50", "info|kiln|50 View Scale", "50"},
            {"99999999999999999999", "info|kiln|2147483647 View Scale", "2.14748365e+09"},
            {"-99999999999999999999", "info|kiln|-2147483648 View Scale", "-2.14748365e+09"},
            {"\uD83E\uDDB7 12", "warn|kiln|ScaleMyView: \"\uD83E\uDDB7 12\" is not a number; ignored",
                "-2.14748365e+09"},
        };
        for (String[] c : cases) {
            takeLog();
            AndroidJNI.ScaleMyView(c[0]);
            takeLog();
            check(log.contains(c[1]), "ScaleMyView(" + c[0] + ") logs " + c[1] + ": " + log);
            checkEqual(NativeProbe.state().get("global.ScalePixels"), c[2],
                    "ScalePixels for " + c[0]);
            NativeProbe.nativeStep(FRAME, 31);
        }
        // The huge values were not applied: the scene keeps a scale a banner asks for.
        NativeProbe.nativeStep(FRAME, 31);
        float scale = Float.parseFloat(NativeProbe.state().get("scene.scaleY"));
        check(scale >= 0.5f && scale <= 1.01f, "scale within a banner's range: " + scale);
        takeLog();
        check(countLevel("error") == 0, "no error: " + log);
    }

    /** Each bridge operation reaches the right class and method with the right arguments. */
    private static void bridge() {
        load();
        KilnRenderer.onSurfaceCreated(768, 1024);
        CallLog.take();
        String[][] cases = {
            {"showMore", "TuvrinaActivity.showMore()"},
            {"hideMore", "TuvrinaActivity.hideMore()"},
            {"popupTrue", "TuvrinaActivity.mainScreenTrue()"},
            {"popupFalse", "TuvrinaActivity.mainScreenFalse()"},
            {"fullScreenAd", "KilnActivity.showInterstitialAd()"},
            {"shareSheet", "AndroidJNI.SaveImageAndroidJNI(Image_Save.png)"},
            {"getInstance", "TuvrinaActivity.getInstance()"},
            {"sendScreen:Tuvrina_Level_Screen", "AnalyticsBridge.sendScreen(Tuvrina_Level_Screen)"},
            {"setTracker:UA-1-2", "AnalyticsBridge.setTrackerWithTrackingId(UA-1-2)"},
            // Characters that Java's modified UTF-8 writes differently cross both ways intact.
            {"sendScreen:Tuvrina_\uD83E\uDDB7_\u0000_\u00E9",
                "AnalyticsBridge.sendScreen(Tuvrina_\uD83E\uDDB7_\u0000_\u00E9)"},
        };
        for (String[] c : cases) {
            check(NativeProbe.nativeBridge(c[0]), "known operation " + c[0]);
            checkEqual(CallLog.take(), List.of(c[1]), "bridge " + c[0]);
        }
        takeLog();
        checkEqual(countLog("called"), 2, "sendScreen logs \"called\" each time");
        for (String line : log) {
            if (line.endsWith("|called")) {
                checkEqual(line, "debug|GoogleAnalyticsJni|called", "tag and level");
            }
        }
        check(countLevel("error") == 0, "no error: " + log);
    }

    /**
     * Without the analytics bridge and the activity class (bare class path): the calls are
     * skipped, analytics logs its line, the scene carries on.
     */
    private static void bridgeAbsent() {
        load();
        KilnRenderer.onSurfaceCreated(768, 1024);
        takeLog();
        check(log.contains("debug|GoogleAnalyticsJni|Failed to find static method of "
                        + "setTrackerWithTrackingId"),
                "launch logs the missing tracker method: " + log);
        Map<String, String> before = NativeProbe.state();
        checkEqual(before.get("scene.type"), FIRST_SCENE, "launch went on");
        CallLog.take();
        takeLog();
        for (String op : new String[] {"showMore", "hideMore", "popupTrue", "popupFalse",
                 "getInstance"}) {
            NativeProbe.nativeBridge(op);
        }
        takeLog();
        checkEqual(log, List.of(), "missing activity methods are skipped silently");
        NativeProbe.nativeBridge("sendScreen:Tuvrina_HelloWorld");
        takeLog();
        checkEqual(log, List.of("debug|GoogleAnalyticsJni|called",
                        "debug|GoogleAnalyticsJni|Failed to find static method of sendScreen"),
                "sendScreen without the bridge");
        // Present classes still work.
        NativeProbe.nativeBridge("fullScreenAd");
        checkEqual(CallLog.take(), List.of("KilnActivity.showInterstitialAd()"), "engine activity");
        NativeProbe.nativeStep(FRAME, 10);
        Map<String, String> after = NativeProbe.state();
        checkEqual(after.get("scene.id"), before.get("scene.id"), "scene carries on");
        checkEqual(Long.parseLong(after.get("director.frames")),
                Long.parseLong(before.get("director.frames")) + 10, "frames go on");
    }

    /** Background and foreground with the sound switch on and off. */
    private static void lifecycle() {
        load();
        KilnRenderer.onSurfaceCreated(768, 1024);
        NativeProbe.nativeSetVolumes(10.0f, 10.0f);
        KilnRenderer.onPause();
        Map<String, String> state = NativeProbe.state();
        checkEqual(state.get("director.paused"), "1", "paused in the background");
        checkEqual(state.get("audio.music"), "0", "music muted");
        checkEqual(state.get("audio.effects"), "0", "effects muted");
        KilnRenderer.onResume();
        state = NativeProbe.state();
        checkEqual(state.get("director.paused"), "0", "resumed");
        checkEqual(state.get("audio.music"), "10", "music back at 10");
        checkEqual(state.get("audio.effects"), "10", "effects back at 10");

        // Sound off (the title scene's switch sets music 0 and the volumes 0).
        NativeProbe.nativeSetMusic(0);
        NativeProbe.nativeSetVolumes(0.0f, 0.0f);
        KilnRenderer.onPause();
        checkEqual(NativeProbe.state().get("director.paused"), "1", "paused");
        KilnRenderer.onResume();
        state = NativeProbe.state();
        checkEqual(state.get("director.paused"), "0", "resumed");
        checkEqual(state.get("audio.music"), "0", "music stays 0");
        checkEqual(state.get("audio.effects"), "0", "effects stay 0");
    }

    /** Touches, keys and surface size through the renderer's natives. */
    private static void input() {
        load();
        KilnRenderer.onSurfaceCreated(768, 1024);
        NativeProbe.nativeWatchInput();
        KilnRenderer.nativeTouchesBegin(3, 100, 200);
        KilnRenderer.nativeTouchesMove(new int[] {3}, new float[] {110}, new float[] {190});
        KilnRenderer.nativeTouchesBegin(5, 700, 1000);
        KilnRenderer.nativeTouchesCancel(new int[] {3, 5}, new float[] {110, 700},
                new float[] {190, 1000});
        checkEqual(NativeProbe.state().get("input"),
                "began 3:100.0,824.0;moved 3:110.0,834.0;began 5:700.0,24.0;"
                        + "cancelled 3:110.0,834.0 5:700.0,24.0",
                "touches in design points");

        // Twice the pixels: the same design space.
        KilnRenderer.onSurfaceChanged(1536, 2048);
        checkEqual(NativeProbe.state().get("view.frame"), "1536x2048", "surface size");
        checkEqual(NativeProbe.state().get("view.design"), "768x1024", "design kept");
        KilnRenderer.nativeTouchesBegin(1, 200, 400);
        KilnRenderer.nativeTouchesEnd(1, 200, 400);
        check(KilnRenderer.nativeKeyDown(KEYCODE_BACK), "Back handled");
        check(KilnRenderer.nativeKeyDown(KEYCODE_MENU), "Menu handled");
        check(!KilnRenderer.nativeKeyDown(KEYCODE_VOLUME_UP), "other keys go back to Android");
        String events = NativeProbe.state().get("input");
        check(events.endsWith(";began 1:100.0,824.0;ended 1:100.0,824.0;back;menu"),
                "scaled touches and keys: " + events);

        // Malformed arrays: one line each, complete entries only, no crash.
        takeLog();
        KilnRenderer.nativeTouchesBegin(7, 0, 0);
        KilnRenderer.nativeTouchesMove(null, new float[] {1}, new float[] {1});
        KilnRenderer.nativeTouchesMove(new int[] {7, 8}, new float[] {20}, new float[] {40, 50});
        KilnRenderer.onSurfaceChanged(0, -5);
        takeLog();
        checkEqual(countLog("nativeTouchesMove: missing touch arrays; ignored"), 1, "null arrays");
        checkEqual(countLog("nativeTouchesMove: touch arrays of different lengths (2, 1, 2); "
                        + "using 1"), 1, "short arrays");
        checkEqual(countLog("nativeOnSurfaceChanged: surface size 0x-5 ignored"), 1, "bad size");
        check(NativeProbe.state().get("input").endsWith(";began 7:0.0,1024.0;moved 7:10.0,1004.0"),
                "the complete entry moved: " + NativeProbe.state().get("input"));
        checkEqual(NativeProbe.state().get("view.frame"), "1536x2048", "bad size ignored");
    }

    /**
     * With the surface's GL context current, frames draw into it; after a context loss the
     * second native init draws into the new context.
     */
    private static void render() {
        load();
        check(NativeProbe.nativeMakeGLCurrent(768, 1024), "headless GL for the surface");
        checkEqual(NativeProbe.nativeReadPixel(384, 512), 0L, "surface empty before native init");
        KilnRenderer.onSurfaceCreated(768, 1024);
        Map<String, String> state = NativeProbe.state();
        checkEqual(state.get("director.drawsPixels"), "1", "GL renderer on the surface");
        KilnRenderer.onDrawFrame();
        KilnRenderer.onDrawFrame();
        // The director clears to opaque black and draws the scene over it.
        check((NativeProbe.nativeReadPixel(384, 512) & 0xFF) == 0xFF,
                "a frame reached the surface: " + Long.toHexString(NativeProbe.nativeReadPixel(384, 512)));

        // The app comes back with a new context: native init again, then frames in it.
        check(NativeProbe.nativeMakeGLCurrent(768, 1024), "second context");
        checkEqual(NativeProbe.nativeReadPixel(384, 512), 0L, "new surface empty");
        String scene = NativeProbe.state().get("scene.id");
        KilnRenderer.onSurfaceCreated(768, 1024);
        KilnRenderer.onDrawFrame();
        check((NativeProbe.nativeReadPixel(384, 512) & 0xFF) == 0xFF,
                "a frame reached the new surface: "
                        + Long.toHexString(NativeProbe.nativeReadPixel(384, 512)));
        checkEqual(NativeProbe.state().get("scene.id"), scene, "same scene");
        takeLog();
        check(countLevel("error") == 0, "no error: " + log);
    }

    /** Without a current GL context the library runs and draws nothing. */
    private static void noGl() {
        load();
        KilnRenderer.onSurfaceCreated(768, 1024);
        takeLog();
        check(log.contains("warn|kiln|Renderer: no GL (no GL context is current on this thread); "
                        + "drawing is skipped and render textures read back transparent"),
                "one line says why: " + log);
        Map<String, String> state = NativeProbe.state();
        checkEqual(state.get("director.hasRenderer"), "1", "null renderer");
        checkEqual(state.get("director.drawsPixels"), "0", "draws nothing");
        long frames = Long.parseLong(state.get("director.frames"));
        KilnRenderer.onDrawFrame();
        checkEqual(Long.parseLong(NativeProbe.state().get("director.frames")), frames + 1, "frame");
    }

    // --- helpers ---

    /**
     * Loads the library, as the app does, and points it at the build's asset pack (the app
     * reads the same files through its asset manager). Without a pack the scenes log each
     * missing image; the checks for "no error" then leave those lines aside.
     */
    private static void load() {
        System.loadLibrary("tuvrina");
        Path assets = Paths.get(System.getProperty("tuvrina.assets", ""));
        haveAssets = Files.isDirectory(assets);
        if (haveAssets) NativeProbe.nativeSetResourceRoot(assets.toString());
    }

    private static boolean haveAssets;

    private static String settingsFile() throws IOException {
        return Files.readString(dataDir.resolve("UserDefault.xml"), StandardCharsets.UTF_8)
                .replaceAll("\\s+", "");
    }

    /** Replaces `log` by the lines written since the last take. */
    private static void takeLog() {
        log.clear();
        log.addAll(NativeProbe.takeLog());
    }

    private static int countLog(String text) {
        int n = 0;
        for (String line : log) {
            if (line.substring(line.indexOf('|', line.indexOf('|') + 1) + 1).equals(text)) n++;
        }
        return n;
    }

    private static int countLevel(String level) {
        int n = 0;
        for (String line : log) {
            if (!line.startsWith(level + "|")) continue;
            if (!haveAssets && line.contains("|Cannot load ")) continue;
            n++;
        }
        return n;
    }

    private static void check(boolean condition, String what) {
        if (!condition) throw new AssertionError(what);
    }

    private static void checkEqual(Object actual, Object expected, String what) {
        if (actual == null ? expected != null : !actual.equals(expected)) {
            throw new AssertionError(what + ": expected <" + expected + "> but was <" + actual + ">");
        }
    }

    private static void deleteTree(Path root) throws IOException {
        if (!Files.exists(root)) return;
        try (Stream<Path> paths = Files.walk(root)) {
            for (Path p : (Iterable<Path>) paths.sorted(Comparator.reverseOrder())::iterator) {
                Files.delete(p);
            }
        }
    }
}
