/*
 * Builds a JNI environment out of ordinary C++ objects: a function table whose entries work on
 * reference-counted classes, strings and throwables instead of a JVM's heap. The entry points
 * reach their data through one global state pointer, which the constructor sets, so a JavaStandIn
 * has to exist before JNI code runs. A method lookup hands out the address of a registered record
 * as its id. The static call forms all end in call(), which checks that id, decodes the arguments,
 * tells the observer, runs the body and wraps its result. Failures are kept as a pending exception
 * until the caller clears it.
 */
#include "JavaStandIn.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "GoogleAnalytics.h"
#include "Json.h"
#include "base/Log.h"
#include "demoClass.h"
#include "platform/EngineJavaClasses.h"
#include "platform/TextUtf16.h"

namespace tuvrina::player {

namespace {

// The target of a reference. It is held by shared pointer, so it lives as long as some reference,
// the class table or the pending exception still holds it.
struct Object {
    enum class Kind { Class, String, Throwable };
    Kind kind = Kind::Class;
    std::string name;     // a class's name, a throwable's class
    std::u16string text;  // a string's characters, a throwable's message
};

// What a jobject handle points to. Each handle is a separate Ref even when several share one
// Object, so handles to the same object differ in address and have to be compared through
// IsSameObject.
struct Ref {
    std::shared_ptr<Object> object;
    bool global = false;
};

struct Method {
    std::string className;
    std::string name;
    std::string signature;
    // One letter per parameter, in order, as parseSignature reduces them. readArguments relies on
    // them to pull the right types from a va_list.
    std::vector<char> arguments;
    char result = 'V';
    JavaStandIn::Body body;
};

// The argument and result letters of a JNI method signature ("(Ljava/lang/String;I)V"):
// objects and arrays are 'L'. False when the signature cannot be read.
bool parseSignature(const std::string& signature, std::vector<char>& arguments, char& result) {
    arguments.clear();
    if (signature.empty() || signature[0] != '(')
        return false;
    std::size_t i = 1;
    // Reads one type at i and moves i past it. An array of whatever element type becomes 'L',
    // because it is passed as an object: "[I" gives 'L' where "I" gives 'I'.
    auto readType = [&](char& out) {
        bool array = false;
        while (i < signature.size() && signature[i] == '[') {
            array = true;
            ++i;
        }
        if (i >= signature.size())
            return false;
        const char c = signature[i];
        if (c == 'L') {
            const std::size_t end = signature.find(';', i);
            if (end == std::string::npos)
                return false;
            // Skips the whole class name up to and including the semicolon. For
            // "(Ljava/lang/String;I)V" the first type gives 'L', i then stands on 'I', and the
            // result is 'V' with the arguments L, I.
            i = end + 1;
            out = 'L';
            return true;
        }
        if (std::strchr("ZBCSIJFDV", c) == nullptr)
            return false;
        ++i;
        out = array ? 'L' : c;
        return true;
    };
    while (i < signature.size() && signature[i] != ')') {
        char type = 'V';
        // Void is a result type only, so "(V)V" is refused here.
        if (!readType(type) || type == 'V')
            return false;
        arguments.push_back(type);
    }
    // The loop also ends when the text runs out, as in "(I", where the closing parenthesis is
    // missing.
    if (i >= signature.size())
        return false;
    ++i;
    // The result type must use up the rest of the text; "()VI" is refused because a letter is left
    // over.
    return readType(result) && i == signature.size();
}

}  // namespace

struct JavaStandIn::State {
    // The env and vm structures point into these two tables, so a State has to stay at one
    // address; JavaStandIn keeps it on the heap for its whole life.
    JNINativeInterface_ functions{};
    JNIInvokeInterface_ invoke{};
    JNIEnv_ env{};
    JavaVM_ vm{};

    // Keyed by the handle's address alone: a handle from the caller is looked up, never cast
    // back to a Ref before it is found (an unknown one may not even be aligned as a Ref).
    std::unordered_map<const void*, std::unique_ptr<Ref>> refs;
    // Live references by kind. Together the two counts equal refs.size(), which holds as long as
    // makeRef and deleteRef are the only places that change the map.
    std::size_t locals = 0;
    std::size_t globals = 0;
    // One Object per class name, so two lookups of the same class give references that
    // IsSameObject finds equal.
    std::map<std::string, std::shared_ptr<Object>> classes;
    // Held by pointer because the addresses are given out as method ids: the vector may grow, but
    // the records stay put. Nothing is removed from it.
    std::vector<std::unique_ptr<Method>> methods;
    // The exception waiting to be cleared, or null when there is none.
    std::shared_ptr<Object> pending;
    CallObserver observer;
    AnyBody anyStaticMethod;
    std::set<std::string> absentClasses;

    // Wraps an object in a new handle and counts it. A null object gives a null handle and counts
    // nothing, which lets callers pass on a failed lookup without testing it first.
    jobject makeRef(std::shared_ptr<Object> object, bool global) {
        if (!object)
            return nullptr;
        auto ref = std::make_unique<Ref>(Ref{std::move(object), global});
        // The address is taken before the move, since it is both the map key and the handle
        // returned.
        Ref* raw = ref.get();
        refs.emplace(raw, std::move(ref));
        ++(global ? globals : locals);
        return reinterpret_cast<jobject>(raw);
    }
    // Null for a null or unknown handle, so callers can pass on whatever the library gave them.
    // The pointer is borrowed and lasts only while something still holds the object.
    Object* object(jobject handle) {
        const auto it = refs.find(static_cast<const void*>(handle));
        return it == refs.end() ? nullptr : it->second->object.get();
    }
    std::shared_ptr<Object> shared(jobject handle) {
        const auto it = refs.find(static_cast<const void*>(handle));
        return it == refs.end() ? nullptr : it->second->object;
    }
    // Removes a handle. Null is ignored and an unknown handle is only logged, so a second delete
    // of the same handle changes no count as long as its address has not been given out again.
    void deleteRef(jobject handle, bool global) {
        if (!handle)
            return;
        const auto it = refs.find(static_cast<const void*>(handle));
        if (it == refs.end()) {
            kiln::logWarn("Java stand-in: Delete%sRef of an unknown reference",
                          global ? "Global" : "Local");
            return;
        }
        if (it->second->global != global) {
            kiln::logWarn("Java stand-in: Delete%sRef of a %s reference",
                          global ? "Global" : "Local", it->second->global ? "global" : "local");
        }
        // Counts down by what the reference really is, not by which Delete function was called, so
        // the counts stay right after a mismatch. This reads the entry and so must come before the
        // erase.
        --(it->second->global ? globals : locals);
        refs.erase(it);
    }
    std::shared_ptr<Object> classObject(const std::string& name) {
        auto& slot = classes[name];
        if (!slot)
            slot = std::make_shared<Object>(Object{Object::Kind::Class, name, {}});
        return slot;
    }
    // Makes a new exception pending and replaces an earlier one. Nothing is thrown in C++; the
    // entry point still returns normally with its failure value.
    void raise(const char* className, const std::string& message) {
        pending = std::make_shared<Object>(
            Object{Object::Kind::Throwable, className, kiln::utf8ToUtf16(message)});
    }
    void report(const std::string& className, const std::string& method,
                const std::vector<std::string>& args, bool found) const {
        if (observer)
            observer(className, method, args, found);
    }
};

namespace {

JavaStandIn::State* g_state = nullptr;

JavaStandIn::State& S() {
    return *g_state;
}

// Empty for a handle that is null, unknown or not a class; lookUp and call treat an empty name as
// no class.
std::string classNameOf(jclass cls) {
    Object* object = S().object(cls);
    return object && object->kind == Object::Kind::Class ? object->name : std::string();
}

// ---- the VM ----

jint JNICALL destroyJavaVM(JavaVM*) {
    return JNI_OK;
}
jint JNICALL attachCurrentThread(JavaVM*, void** env, void*) {
    *env = &S().env;
    return JNI_OK;
}
jint JNICALL detachCurrentThread(JavaVM*) {
    return JNI_OK;
}
// Succeeds for whatever version and thread asks, so the library never gets the answer that its
// thread is detached. All callers share the one environment.
jint JNICALL getEnv(JavaVM*, void** env, jint) {
    *env = &S().env;
    return JNI_OK;
}

// ---- the environment ----

jint JNICALL getVersion(JNIEnv*) {
    return JNI_VERSION_1_6;
}

// Creates the class on first request unless it is marked absent. The result is a new local
// reference each time, which the caller deletes.
jclass JNICALL jniFindClass(JNIEnv*, const char* name) {
    if (!name) {
        S().raise("java/lang/NullPointerException", "FindClass(null)");
        return nullptr;
    }
    if (S().absentClasses.count(name)) {
        S().raise("java/lang/NoClassDefFoundError", name);
        return nullptr;
    }
    return static_cast<jclass>(S().makeRef(S().classObject(name), false));
}

// Gives a new local reference to the pending exception, or null when there is none. The exception
// stays pending until ExceptionClear.
jthrowable JNICALL exceptionOccurred(JNIEnv*) {
    return static_cast<jthrowable>(S().makeRef(S().pending, false));
}
void JNICALL exceptionDescribe(JNIEnv*) {
    if (S().pending) {
        kiln::logWarn("Java stand-in: %s: %s", S().pending->name.c_str(),
                      kiln::utf16ToUtf8(S().pending->text).c_str());
    }
}
void JNICALL exceptionClear(JNIEnv*) {
    S().pending.reset();
}
jboolean JNICALL exceptionCheck(JNIEnv*) {
    return S().pending ? JNI_TRUE : JNI_FALSE;
}

// Adds a global handle to the same object; the original handle stays valid and must still be
// deleted on its own.
jobject JNICALL newGlobalRef(JNIEnv*, jobject ref) {
    return S().makeRef(S().shared(ref), true);
}
void JNICALL deleteGlobalRef(JNIEnv*, jobject ref) {
    S().deleteRef(ref, true);
}
void JNICALL deleteLocalRef(JNIEnv*, jobject ref) {
    S().deleteRef(ref, false);
}
jobject JNICALL newLocalRef(JNIEnv*, jobject ref) {
    return S().makeRef(S().shared(ref), false);
}
// Compares the objects behind the handles, not the handles. Null and unknown handles both resolve
// to no object and so count as the same.
jboolean JNICALL isSameObject(JNIEnv*, jobject a, jobject b) {
    return S().object(a) == S().object(b) ? JNI_TRUE : JNI_FALSE;
}
// References live in a map that grows as needed, so there is nothing to reserve; 0 reports
// success.
jint JNICALL ensureLocalCapacity(JNIEnv*, jint) {
    return 0;
}

// A throwable answers with its own class name. The class comes from the same table FindClass uses,
// so the two results compare equal for one name.
jclass JNICALL getObjectClass(JNIEnv*, jobject ref) {
    Object* object = S().object(ref);
    if (!object)
        return nullptr;
    const char* name = object->kind == Object::Kind::String  ? "java/lang/String"
                       : object->kind == Object::Kind::Class ? "java/lang/Class"
                                                             : object->name.c_str();
    return static_cast<jclass>(S().makeRef(S().classObject(name), false));
}

// Finds the record for a class, name and exact signature. Instance methods have no records, so a
// lookup with isStatic false always ends in the failure path: the observer is told,
// NoSuchMethodError becomes pending and null is returned.
jmethodID lookUp(jclass cls, const char* name, const char* sig, bool isStatic) {
    const std::string className = classNameOf(cls);
    const std::string method = name ? name : "";
    const std::string signature = sig ? sig : "";
    if (isStatic) {
        // The first match wins, so registering the same method again later does not replace the
        // earlier body.
        for (const auto& m : S().methods) {
            if (m->className == className && m->name == method && m->signature == signature)
                return reinterpret_cast<jmethodID>(m.get());
        }
        // Registers the method on its first lookup, so later lookups find it in the loop above and
        // return the same id. An unreadable signature falls through to the failure path.
        if (S().anyStaticMethod && !className.empty()) {
            auto found = std::make_unique<Method>();
            if (parseSignature(signature, found->arguments, found->result)) {
                found->className = className;
                found->name = method;
                found->signature = signature;
                // Keeps its own copy of the catch-all body, so a later acceptAnyStaticMethod
                // affects only methods not looked up yet.
                found->body = [any = S().anyStaticMethod, className, method,
                               signature](const std::vector<JavaStandIn::Argument>& args) {
                    return any(className, method, signature, args);
                };
                S().methods.push_back(std::move(found));
                return reinterpret_cast<jmethodID>(S().methods.back().get());
            }
        }
    }
    // The call the library wanted to make does not exist on this Java side.
    S().report(className, method, {}, false);
    S().raise("java/lang/NoSuchMethodError", method);
    return nullptr;
}

jmethodID JNICALL getMethodID(JNIEnv*, jclass cls, const char* name, const char* sig) {
    return lookUp(cls, name, sig, false);
}
jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass cls, const char* name, const char* sig) {
    return lookUp(cls, name, sig, true);
}

// Reads the arguments of `method` from a jvalue array or a va_list.
std::vector<JavaStandIn::Argument> readArguments(const Method& method, const jvalue* values,
                                                 va_list* list) {
    std::vector<JavaStandIn::Argument> args;
    for (std::size_t i = 0; i < method.arguments.size(); ++i) {
        JavaStandIn::Argument arg;
        arg.kind = method.arguments[i];
        if (values) {
            arg.value = values[i];
        } else {
            // C promotes small integers to int and float to double when they pass through "...",
            // so they must be read at the promoted type and narrowed. Reading a jfloat directly
            // would be undefined behaviour.
            switch (arg.kind) {
                case 'Z':
                    arg.value.z = static_cast<jboolean>(va_arg(*list, int));
                    break;
                case 'B':
                    arg.value.b = static_cast<jbyte>(va_arg(*list, int));
                    break;
                case 'C':
                    arg.value.c = static_cast<jchar>(va_arg(*list, int));
                    break;
                case 'S':
                    arg.value.s = static_cast<jshort>(va_arg(*list, int));
                    break;
                case 'I':
                    arg.value.i = va_arg(*list, jint);
                    break;
                case 'J':
                    arg.value.j = va_arg(*list, jlong);
                    break;
                case 'F':
                    arg.value.f = static_cast<jfloat>(va_arg(*list, double));
                    break;
                case 'D':
                    arg.value.d = va_arg(*list, jdouble);
                    break;
                default:
                    arg.value.l = va_arg(*list, jobject);
                    break;
            }
        }
        if (arg.kind == 'L') {
            // Resolved while the caller's handles are still live. A handle that is not in the
            // table is reported to the body as null rather than followed.
            Object* object = S().object(arg.value.l);
            arg.isNull = object == nullptr;
            arg.isString = object && object->kind == Object::Kind::String;
            if (arg.isString)
                arg.text = kiln::utf16ToUtf8(object->text);
        }
        args.push_back(std::move(arg));
    }
    return args;
}

// Formats one argument for the observer. An object that is neither null nor a string has no text,
// so it appears as an empty JSON string.
std::string argumentJson(const JavaStandIn::Argument& arg) {
    switch (arg.kind) {
        case 'Z':
            return arg.value.z ? "true" : "false";
        case 'B':
            return std::to_string(arg.value.b);
        case 'C':
        case 'S':
        case 'I':
            // The three branches meet as int, so a Java char is reported as its code: 'A' becomes
            // 65.
            return std::to_string(arg.kind == 'I'   ? arg.value.i
                                  : arg.kind == 'S' ? arg.value.s
                                                    : arg.value.c);
        case 'J':
            return std::to_string(arg.value.j);
        case 'F':
            return jsonNumber(arg.value.f);
        case 'D':
            return jsonNumber(arg.value.d);
        default:
            return arg.isNull ? "null" : jsonString(arg.text);
    }
}

// Runs a registered method: reports it, calls its body, and turns the result into a value.
jvalue call(jclass cls, jmethodID id, const jvalue* values, va_list* list, char expected) {
    // Starts as all zero, so a refused call returns 0, false or null.
    jvalue result{};
    auto* method = reinterpret_cast<Method*>(id);
    bool known = false;
    // Compares the id with the known addresses before it is used as a Method, so a stale or
    // made-up id is logged instead of dereferenced.
    for (const auto& m : S().methods)
        known = known || m.get() == method;
    if (!known || classNameOf(cls).empty()) {
        kiln::logError("Java stand-in: call with an unknown method id or class");
        return result;
    }
    // A pending exception is only logged; the call still goes ahead.
    if (S().pending)
        kiln::logWarn("Java stand-in: %s called with an exception pending", method->name.c_str());
    const std::vector<JavaStandIn::Argument> args = readArguments(*method, values, list);
    std::vector<std::string> json;
    json.reserve(args.size());
    for (const auto& arg : args)
        json.push_back(argumentJson(arg));
    // Reported before the body runs, so when a body makes Java calls of its own, the observer sees
    // the outer call first.
    S().report(method->className, method->name, json, true);
    if (method->result != expected && !(expected == 'L' && method->result == 'L'))
        kiln::logWarn("Java stand-in: %s called through the wrong Call*Method",
                      method->name.c_str());
    const JavaStandIn::Result r = method->body ? method->body(args) : JavaStandIn::Result{};
    if (method->result == 'L') {
        // A body can return an object only as a string. Without isString the caller gets null,
        // which is how a Result{} reads for a method with an object result. The string comes back
        // as a new local reference for the caller to delete.
        result.l = r.isString
                       ? S().makeRef(std::make_shared<Object>(Object{
                                         Object::Kind::String, {}, kiln::utf8ToUtf16(r.text)}),
                                     false)
                       : nullptr;
    } else {
        result = r.primitive;
    }
    return result;
}

// The three CallStatic*Method entry points of one result type, each a call() of the method
// with result letter `Expected`: from an argument list (a copy of it is read, so the caller's
// stays usable), from an array of values, and from C variadic arguments. `Result` takes the
// caller's value out of call()'s.
template <char Expected, class R, R (*Result)(const jvalue&)>
struct StaticCalls {
    static R JNICALL list(JNIEnv*, jclass cls, jmethodID id, va_list args) {
        // The copy is also what makes &copy a va_list*: where va_list is an array type, the
        // parameter has decayed to a pointer and its address would have the wrong type.
        va_list copy;
        va_copy(copy, args);
        const jvalue r = call(cls, id, nullptr, &copy, Expected);
        va_end(copy);
        return Result(r);
    }
    static R JNICALL array(JNIEnv*, jclass cls, jmethodID id, const jvalue* args) {
        return Result(call(cls, id, args, nullptr, Expected));
    }
    static R JNICALL variadic(JNIEnv*, jclass cls, jmethodID id, ...) {
        va_list args;
        va_start(args, id);
        const jvalue r = call(cls, id, nullptr, &args, Expected);
        va_end(args);
        return Result(r);
    }
    // Puts the three forms in a function table's slots for them.
    template <class Variadic, class List, class Array>
    static void install(Variadic& variadicSlot, List& listSlot, Array& arraySlot) {
        variadicSlot = &variadic;
        listSlot = &list;
        arraySlot = &array;
    }
};

jobject objectResult(const jvalue& r) {
    return r.l;
}
// Returning a void expression is allowed in a void function, so this lets StaticCalls serve void
// methods with the same code as the others.
void voidResult(const jvalue&) {}
jboolean booleanResult(const jvalue& r) {
    return r.z;
}
jint intResult(const jvalue& r) {
    return r.i;
}

using ObjectCalls = StaticCalls<'L', jobject, &objectResult>;
using VoidCalls = StaticCalls<'V', void, &voidResult>;
using BooleanCalls = StaticCalls<'Z', jboolean, &booleanResult>;
using IntCalls = StaticCalls<'I', jint, &intResult>;

// ---- strings ----

Object* stringObject(jstring str) {
    Object* object = S().object(str);
    if (!object || object->kind != Object::Kind::String) {
        S().raise("java/lang/NullPointerException", "not a string");
        return nullptr;
    }
    return object;
}

jstring newStringObject(std::u16string text) {
    return static_cast<jstring>(S().makeRef(
        std::make_shared<Object>(Object{Object::Kind::String, {}, std::move(text)}), false));
}

jstring JNICALL jniNewString(JNIEnv*, const jchar* unicode, jsize length) {
    // A null pointer is accepted with length 0 and gives an empty string.
    if (length < 0 || (length > 0 && !unicode)) {
        S().raise("java/lang/IllegalArgumentException", "NewString");
        return nullptr;
    }
    return newStringObject(std::u16string(unicode, unicode + length));
}
jsize JNICALL getStringLength(JNIEnv*, jstring str) {
    Object* object = stringObject(str);
    return object ? static_cast<jsize>(object->text.size()) : 0;
}
const jchar* JNICALL getStringChars(JNIEnv*, jstring str, jboolean* isCopy) {
    Object* object = stringObject(str);
    if (isCopy)
        *isCopy = JNI_FALSE;
    // Points straight into the object's own text, so it stays valid only while a reference keeps
    // the string alive, and there is nothing to free in ReleaseStringChars.
    return object ? reinterpret_cast<const jchar*>(object->text.c_str()) : nullptr;
}
void JNICALL releaseStringChars(JNIEnv*, jstring, const jchar*) {}
void JNICALL getStringRegion(JNIEnv*, jstring str, jsize start, jsize length, jchar* buffer) {
    Object* object = stringObject(str);
    if (!object)
        return;
    // Negative values are ruled out first, so the casts cannot wrap, and adding as size_t avoids
    // overflowing jsize. With 5 units of text, start 3 and length 2 pass (5 > 5 is false), while
    // length 3 raises the exception.
    if (start < 0 || length < 0 ||
        static_cast<std::size_t>(start) + static_cast<std::size_t>(length) > object->text.size()) {
        S().raise("java/lang/StringIndexOutOfBoundsException", "GetStringRegion");
        return;
    }
    // Copies UTF-16 units without a terminator; the buffer needs room for exactly `length` of
    // them.
    std::copy_n(object->text.begin() + start, length, buffer);
}
// A null pointer gives a null string with no exception pending.
jstring JNICALL newStringUTF(JNIEnv*, const char* utf) {
    if (!utf)
        return nullptr;
    return newStringObject(kiln::utf8ToUtf16(utf));
}
// Counts UTF-8 bytes without the terminator, not characters: "é" is 1 by GetStringLength and 2
// here.
jsize JNICALL getStringUTFLength(JNIEnv*, jstring str) {
    Object* object = stringObject(str);
    return object ? static_cast<jsize>(kiln::utf16ToUtf8(object->text).size()) : 0;
}
const char* JNICALL getStringUTFChars(JNIEnv*, jstring str, jboolean* isCopy) {
    Object* object = stringObject(str);
    if (!object)
        return nullptr;
    const std::string utf8 = kiln::utf16ToUtf8(object->text);
    // The UTF-8 form exists only in a temporary, so the caller gets an allocated copy with its
    // terminating zero. It outlives the string reference and must go back through
    // ReleaseStringUTFChars, which pairs free with this malloc.
    auto* copy = static_cast<char*>(std::malloc(utf8.size() + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, utf8.c_str(), utf8.size() + 1);
    if (isCopy)
        *isCopy = JNI_TRUE;
    return copy;
}
void JNICALL releaseStringUTFChars(JNIEnv*, jstring, const char* chars) {
    std::free(const_cast<char*>(chars));
}
void JNICALL getStringUTFRegion(JNIEnv*, jstring str, jsize start, jsize length, char* buffer) {
    Object* object = stringObject(str);
    if (!object)
        return;
    // Start and length count UTF-16 units, as the check against text.size() requires, although the
    // output is in bytes.
    if (start < 0 || length < 0 ||
        static_cast<std::size_t>(start) + static_cast<std::size_t>(length) > object->text.size()) {
        S().raise("java/lang/StringIndexOutOfBoundsException", "GetStringUTFRegion");
        return;
    }
    const std::string utf8 = kiln::utf16ToUtf8(
        object->text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)));
    // Writes the terminator too, so the buffer must hold the encoded bytes plus one: for the two
    // units of "é!" that is 3 + 1 = 4 bytes.
    std::memcpy(buffer, utf8.c_str(), utf8.size() + 1);
}
jint JNICALL getJavaVM(JNIEnv*, JavaVM** vm) {
    *vm = &S().vm;
    return JNI_OK;
}

// Any JNI function the stand-in does not provide: say which slot, and stop, since the
// caller cannot go on with a made-up result.
template <std::size_t Slot>
void JNICALL unsupported() {
    std::fprintf(stderr, "Java stand-in: JNI function slot %zu is not provided\n", Slot);
    std::abort();
}

// Instantiates one trap per slot number, so each table entry knows which slot it is when called.
// The pointers are copied as bytes because a function pointer does not convert to void* in
// standard C++.
template <std::size_t... Slots>
void fillUnsupported(void** slots, std::index_sequence<Slots...>) {
    using Trap = void (*)();
    const Trap traps[] = {&unsupported<Slots>...};
    for (std::size_t i = 0; i < sizeof...(Slots); ++i)
        std::memcpy(&slots[i], &traps[i], sizeof(void*));
}

}  // namespace

JavaStandIn::JavaStandIn() : m_state(std::make_unique<State>()) {
    if (g_state)
        kiln::logError("Java stand-in: a second stand-in replaces the first");
    g_state = m_state.get();
    State& s = *m_state;

    constexpr std::size_t kSlots = sizeof(JNINativeInterface_) / sizeof(void*);
    static_assert(sizeof(JNINativeInterface_) % sizeof(void*) == 0);
    void* slots[kSlots];
    // Fills the whole table with traps first; the assignments below then replace the provided
    // entries. In the opposite order the traps would overwrite them.
    fillUnsupported(slots, std::make_index_sequence<kSlots>());
    std::memcpy(&s.functions, slots, sizeof s.functions);

    JNINativeInterface_& f = s.functions;
    f.GetVersion = &getVersion;
    f.FindClass = &jniFindClass;
    f.ExceptionOccurred = &exceptionOccurred;
    f.ExceptionDescribe = &exceptionDescribe;
    f.ExceptionClear = &exceptionClear;
    f.ExceptionCheck = &exceptionCheck;
    f.NewGlobalRef = &newGlobalRef;
    f.DeleteGlobalRef = &deleteGlobalRef;
    f.DeleteLocalRef = &deleteLocalRef;
    f.NewLocalRef = &newLocalRef;
    f.IsSameObject = &isSameObject;
    f.EnsureLocalCapacity = &ensureLocalCapacity;
    f.GetObjectClass = &getObjectClass;
    f.GetMethodID = &getMethodID;
    f.GetStaticMethodID = &getStaticMethodID;
    ObjectCalls::install(f.CallStaticObjectMethod, f.CallStaticObjectMethodV,
                         f.CallStaticObjectMethodA);
    VoidCalls::install(f.CallStaticVoidMethod, f.CallStaticVoidMethodV, f.CallStaticVoidMethodA);
    BooleanCalls::install(f.CallStaticBooleanMethod, f.CallStaticBooleanMethodV,
                          f.CallStaticBooleanMethodA);
    IntCalls::install(f.CallStaticIntMethod, f.CallStaticIntMethodV, f.CallStaticIntMethodA);
    f.NewString = &jniNewString;
    f.GetStringLength = &getStringLength;
    f.GetStringChars = &getStringChars;
    f.ReleaseStringChars = &releaseStringChars;
    f.GetStringRegion = &getStringRegion;
    f.NewStringUTF = &newStringUTF;
    f.GetStringUTFLength = &getStringUTFLength;
    f.GetStringUTFChars = &getStringUTFChars;
    f.ReleaseStringUTFChars = &releaseStringUTFChars;
    f.GetStringUTFRegion = &getStringUTFRegion;
    f.GetJavaVM = &getJavaVM;
    // The library calls through this pointer, so it is set once the table is complete.
    s.env.functions = &s.functions;

    s.invoke.DestroyJavaVM = &destroyJavaVM;
    s.invoke.AttachCurrentThread = &attachCurrentThread;
    s.invoke.DetachCurrentThread = &detachCurrentThread;
    s.invoke.GetEnv = &getEnv;
    s.invoke.AttachCurrentThreadAsDaemon = &attachCurrentThread;
    s.vm.functions = &s.invoke;
}

JavaStandIn::~JavaStandIn() {
    if (g_state == m_state.get())
        g_state = nullptr;
}

JavaVM* JavaStandIn::vm() {
    return &m_state->vm;
}

JNIEnv* JavaStandIn::env() {
    return &m_state->env;
}

void JavaStandIn::setCallObserver(CallObserver observer) {
    m_state->observer = std::move(observer);
}

void JavaStandIn::acceptAnyStaticMethod(AnyBody body) {
    m_state->anyStaticMethod = std::move(body);
}

// Affects later FindClass calls only; references already handed out stay usable.
void JavaStandIn::markClassAbsent(const std::string& className) {
    m_state->absentClasses.insert(className);
}

void JavaStandIn::addStaticMethod(const std::string& className, const std::string& name,
                                  const std::string& signature, Body body) {
    auto method = std::make_unique<Method>();
    method->className = className;
    method->name = name;
    method->signature = signature;
    method->body = std::move(body);
    // A bad signature is logged and the method dropped, so the library's later lookup fails like
    // that of a missing method.
    if (!parseSignature(signature, method->arguments, method->result)) {
        kiln::logError("Java stand-in: bad signature %s for %s", signature.c_str(), name.c_str());
        return;
    }
    m_state->methods.push_back(std::move(method));
}

void JavaStandIn::addAppMethods(const std::string& writableFolder) {
    // An empty Result serves both kinds of method here: nothing for a void one and a null object
    // for one that returns an object.
    const auto nothing = [](const std::vector<Argument>&) { return Result{}; };
    for (const char* method :
         {"showMore", "hideMore", "mainScreenTrue", "mainScreenFalse", "getInstance"}) {
        addStaticMethod(demoClass::kActivityClass, method, demoClass::kReturnsActivity, nothing);
    }
    addStaticMethod(kiln::kJavaActivityClass, "showInterstitialAd", "()V", nothing);
    addStaticMethod(demoClass::kAndroidJNIClass, "SaveImageAndroidJNI", "(Ljava/lang/String;)V",
                    nothing);
    addStaticMethod(GoogleAnalytics::kBridgeClass, "setTrackerWithTrackingId",
                    "(Ljava/lang/String;)V", nothing);
    addStaticMethod(GoogleAnalytics::kBridgeClass, "sendScreen", "(Ljava/lang/String;)V", nothing);
    // The app shows a dialog; here it goes to the log, where a player can read it.
    addStaticMethod(kiln::kJavaHelperClass, "showDialog", "(Ljava/lang/String;Ljava/lang/String;)V",
                    [](const std::vector<Argument>& args) {
                        // Indexing both arguments is sound because readArguments makes one entry
                        // per letter of the signature, which has two strings. A null string
                        // arrives as empty text.
                        kiln::logMessage(kiln::LogLevel::Info, "java", "Dialog: %s: %s",
                                         args[0].text.c_str(), args[1].text.c_str());
                        return Result{};
                    });
    // The folder is captured by value, so the body does not depend on the caller's string after
    // registration.
    addStaticMethod(kiln::kJavaHelperClass, "getWritablePath", "()Ljava/lang/String;",
                    [writableFolder](const std::vector<Argument>&) {
                        Result r;
                        r.isString = true;
                        r.text = writableFolder;
                        return r;
                    });
}

jstring JavaStandIn::newString(const std::string& utf8) {
    return newStringObject(kiln::utf8ToUtf16(utf8));
}

// Does not consult the absent list, so a class reference can be made here even for a class that
// the library's own FindClass reports as missing.
jclass JavaStandIn::findClass(const std::string& className) {
    return static_cast<jclass>(m_state->makeRef(m_state->classObject(className), false));
}

std::size_t JavaStandIn::liveLocalRefs() const {
    return m_state->locals;
}

std::size_t JavaStandIn::liveGlobalRefs() const {
    return m_state->globals;
}

}  // namespace tuvrina::player
