// Time limits of the tests stretch in sanitized builds, whose code runs
// several times slower; a plain build keeps the limits as written.
#pragma once

namespace kestrel::test {

#if defined(__SANITIZE_THREAD__)
#define KESTREL_TEST_SLOW_FACTOR 5
#elif defined(__SANITIZE_ADDRESS__)
#define KESTREL_TEST_SLOW_FACTOR 3
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KESTREL_TEST_SLOW_FACTOR 5
#elif __has_feature(address_sanitizer)
#define KESTREL_TEST_SLOW_FACTOR 3
#endif
#endif
#ifndef KESTREL_TEST_SLOW_FACTOR
#define KESTREL_TEST_SLOW_FACTOR 1
#endif

// How many times longer a time limit is in this build.
inline constexpr int kSlowFactor = KESTREL_TEST_SLOW_FACTOR;

} // namespace kestrel::test
