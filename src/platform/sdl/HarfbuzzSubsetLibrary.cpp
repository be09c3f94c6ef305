#include "platform/sdl/HarfbuzzSubsetLibrary.h"

#include <mutex>

#include "platform/desktop/SharedLibrary.h"

const HarfbuzzSubsetLibrary* HarfbuzzSubsetLibrary::load(std::string& why) {
    // The copies are written from the font lookup's thread; the table lives as long as the process.
    static std::once_flag once;
    static std::string problem;
    static const HarfbuzzSubsetLibrary* table = nullptr;
    std::call_once(once, [] {
        static SharedLibrary library(kSoname);
        static HarfbuzzSubsetLibrary t;
        library.find(t.inputCreate, "hb_subset_input_create_or_fail");
        library.find(t.inputDestroy, "hb_subset_input_destroy");
        library.find(t.inputUnicodeSet, "hb_subset_input_unicode_set");
        library.find(t.inputSetFlags, "hb_subset_input_set_flags");
        library.find(t.subset, "hb_subset_or_fail");
        if (library.usable()) table = &t;
        else problem = library.error();
    });
    why = problem;
    return table;
}
