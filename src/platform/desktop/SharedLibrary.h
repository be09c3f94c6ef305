#pragma once
#include <dlfcn.h>

#include <string>

// A shared library opened when it is first needed instead of at start-up, and the functions
// looked up in it. It is never closed: the libraries behind it keep state until the process ends.
class SharedLibrary {
public:
    explicit SharedLibrary(const std::string& soname) : soname(soname), handle(dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!handle) problem = "could not load " + soname + ": " + lastError();
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loaded, and every function asked for so far was found.
    bool usable() const { return problem.empty(); }
    // Why it is not usable: the first thing that went wrong.
    const std::string& error() const { return problem; }

    // Points slot at the function called symbol; a missing one makes the library unusable.
    template <class FunctionPointer>
    void find(FunctionPointer& slot, const char* symbol) {
        slot = nullptr;
        if (!handle) return;
        dlerror();
        void* found = dlsym(handle, symbol);
        if (!found) {
            if (problem.empty()) problem = soname + " has no " + symbol + ": " + lastError();
            return;
        }
        slot = reinterpret_cast<FunctionPointer>(found);
    }

private:
    static std::string lastError() {
        const char* e = dlerror();
        return e ? e : "unknown error";
    }
    std::string soname;
    void* handle;
    std::string problem;
};
