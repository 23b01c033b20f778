/*
 * Computes easing values as stateless closed-form functions from a time fraction to a progress
 * value. The in-out forms split time at one half and run a half-height curve on each side, so both
 * pieces meet at 0.5. The bounce family rests on bounceOut alone, mirrored and rescaled, while the
 * power, back and elastic curves each evaluate their own formula. Neither t nor the result is
 * clamped here.
 */
#include "actions/Easing.h"

#include <cmath>

#include "base/Types.h"

namespace kiln::easing {

float powerIn(float t, float rate) {
    return std::pow(t, rate);
}

float powerOut(float t, float rate) {
    return std::pow(t, 1.0f / rate);
}

float powerInOut(float t, float rate) {
    const float T = 2.0f * t;
    if (T < 1.0f)
        return 0.5f * std::pow(T, rate);
    return 1.0f - 0.5f * std::pow(2.0f - T, rate);
}

float backIn(float t) {
    const float s = kBackOvershoot;
    return t * t * ((s + 1.0f) * t - s);
}

float backOut(float t) {
    const float s = kBackOvershoot;
    const float u = t - 1.0f;
    return u * u * ((s + 1.0f) * u + s) + 1.0f;
}

float backInOut(float t) {
    const float s = kBackOvershoot * 1.525f;
    const float T = 2.0f * t;
    if (T < 1.0f)
        return 0.5f * (T * T * ((s + 1.0f) * T - s));
    const float U = T - 2.0f;
    return 0.5f * (U * U * ((s + 1.0f) * U + s) + 2.0f);
}

float bounceOut(float x) {
    // 7.5625 is 2.75 squared, so the first arc reaches 1 at x = 1 / 2.75. Each later arc is the
    // same parabola recentred on its low point and lifted so that it also peaks at 1: the second
    // starts 0.5 / 2.75 from its centre, giving 0.25 + 0.75.
    constexpr float k = 7.5625f;
    if (x < 1.0f / 2.75f)
        return k * x * x;
    if (x < 2.0f / 2.75f) {
        x -= 1.5f / 2.75f;
        return k * x * x + 0.75f;
    }
    if (x < 2.5f / 2.75f) {
        x -= 2.25f / 2.75f;
        return k * x * x + 0.9375f;
    }
    x -= 2.625f / 2.75f;
    return k * x * x + 0.984375f;
}

float bounceIn(float t) {
    return 1.0f - bounceOut(1.0f - t);
}

float bounceInOut(float t) {
    if (t < 0.5f)
        return 0.5f * (1.0f - bounceOut(1.0f - 2.0f * t));
    return 0.5f * bounceOut(2.0f * t - 1.0f) + 0.5f;
}

float elasticIn(float t, float period) {
    if (t == 0.0f || t == 1.0f)
        return t;
    // The quarter-period shift puts the sine at -1 when u = 0, so the negated product arrives at
    // 1.
    const float s = period / 4.0f;
    const float u = t - 1.0f;
    return -std::pow(2.0f, 10.0f * u) * std::sin((u - s) * 2.0f * kPi / period);
}

float elasticOut(float t, float period) {
    if (t == 0.0f || t == 1.0f)
        return t;
    const float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

float elasticInOut(float t, float period) {
    if (t == 0.0f || t == 1.0f)
        return t;
    const float s = period / 4.0f;
    const float u = 2.0f * t - 1.0f;
    if (u < 0.0f)
        return -0.5f * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * 2.0f * kPi / period);
    return 0.5f * std::pow(2.0f, -10.0f * u) * std::sin((u - s) * 2.0f * kPi / period) + 1.0f;
}

}  // namespace kiln::easing
