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

// The one table of a library's functions for the whole process, filled by fill on first use
// (safe from any thread) and kept until the process ends; null, with why set, when the library
// or one of its functions is missing. One a table type.
template <class Table>
const Table* loadTableOnce(const char* soname, void (*fill)(SharedLibrary&, Table&), std::string& why) {
    struct Loaded {
        const Table* table = nullptr;
        std::string problem;
    };
    static const Loaded loaded = [&] {
        static SharedLibrary library(soname);
        static Table table;
        fill(library, table);
        Loaded l;
        if (library.usable()) l.table = &table;
        else l.problem = library.error();
        return l;
    }();
    why = loaded.problem;
    return loaded.table;
}
