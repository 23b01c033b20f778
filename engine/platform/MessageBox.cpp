/*
 * Tries the Java dialog first and writes one log line when that call reports failure.
 */
#include "platform/MessageBox.h"

#include "base/Log.h"
#include "platform/EngineJavaClasses.h"
#include "platform/JniHelper.h"

namespace kiln {

void messageBox(const char* text, const char* title) {
    // Null becomes an empty string, since both %s in the log line need real pointers.
    const char* safeText = text ? text : "";
    const char* safeTitle = title ? title : "";
    if (JniHelper::callStaticVoidMethod(kJavaHelperClass, "showDialog",
                                        "(Ljava/lang/String;Ljava/lang/String;)V", safeTitle,
                                        safeText)) {
        return;
    }
    logInfo("Message box: %s: %s", safeTitle, safeText);
}

}  // namespace kiln
