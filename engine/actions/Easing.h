#pragma once

// Easing curves: pure functions of the normalised time t in [0, 1] with f(0) = 0 and
// f(1) = 1 (back and elastic overshoot in between). Used by the ease actions and usable on
// their own.
namespace kiln::easing {

// Overshoot of the back curves.
constexpr float kBackOvershoot = 1.70158f;
// Default period of the elastic curves.
constexpr float kElasticPeriod = 0.3f;

// Power curves with rate r > 0: in t^r, out t^(1/r), in-out both halves joined at 1/2.
float powerIn(float t, float rate);
float powerOut(float t, float rate);
float powerInOut(float t, float rate);

// Back: pulls back below 0 before starting (in), overshoots past 1 before settling (out).
float backIn(float t);
float backOut(float t);
float backInOut(float t);

// Bounce: out bounces into 1 like a dropped ball; in is its mirror.
float bounceOut(float t);
float bounceIn(float t);
float bounceInOut(float t);

// Elastic with `period`: oscillates around the start (in) or the end (out); exactly 0 and 1
// at the ends.
float elasticIn(float t, float period = kElasticPeriod);
float elasticOut(float t, float period = kElasticPeriod);
float elasticInOut(float t, float period = kElasticPeriod);

}  // namespace kiln::easing
