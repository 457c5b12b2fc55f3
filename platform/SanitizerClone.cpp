// Thread-sanitizer builds only. Qt starts child processes with clone(CLONE_VM | CLONE_VFORK): the
// child runs in the parent's memory until it executes the program. The sanitizer's clone wrapper
// treats every clone as a fork and marks the process as a forked child of a threaded program; in
// shared memory that mark lands on the parent, which then dies at its next new thread (or, told
// not to die, stops checking the thread that started the child). A clone that shares the memory
// goes straight to the C library; any other still passes through the sanitizer.
#include <sched.h>
#include <dlfcn.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int __clone(int (*fn)(void*), void* stack, int flags, void* arg, ...);

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    if ((flags & CLONE_VM) != 0)
        return __clone(fn, stack, flags, arg, parentTid, tls, childTid);
    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    static const Clone sanitizerClone = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    return sanitizerClone(fn, stack, flags, arg, parentTid, tls, childTid);
}
