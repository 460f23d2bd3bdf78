#pragma once
// TD_ASAN is defined when the build runs under AddressSanitizer (GCC's or
// Clang's way of saying so).
#if defined(__SANITIZE_ADDRESS__)
#define TD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TD_ASAN 1
#endif
#endif
