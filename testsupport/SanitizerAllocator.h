#pragma once

// Whether this build's allocator is a sanitizer's: the instrumented build's
// keeps freed memory in a quarantine of its own and ThreadSanitizer's in its
// own heap, so glibc's counts and its trim do not describe them. Tests of
// memory given back hold only on glibc's own allocator.
namespace qeltest {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = false;
#endif
#else
constexpr bool kSanitizerAllocator = false;
#endif

} // namespace qeltest
