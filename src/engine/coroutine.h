// The coroutine types under their standard names. The browser's standard
// library still keeps them in <experimental/coroutine>; the compiler is the
// same, so bringing them into std is all that differs.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
