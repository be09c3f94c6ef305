#include "platform/sdl/HarfbuzzSubsetLibrary.h"

#include "platform/desktop/SharedLibrary.h"

// The copies are written from the font lookup's thread: the loading is safe from any thread.
const HarfbuzzSubsetLibrary* HarfbuzzSubsetLibrary::load(std::string& why) {
    return loadTableOnce<HarfbuzzSubsetLibrary>(kSoname, [](SharedLibrary& library, HarfbuzzSubsetLibrary& t) {
        library.find(t.inputCreate, "hb_subset_input_create_or_fail");
        library.find(t.inputDestroy, "hb_subset_input_destroy");
        library.find(t.inputUnicodeSet, "hb_subset_input_unicode_set");
        library.find(t.inputSetFlags, "hb_subset_input_set_flags");
        library.find(t.subset, "hb_subset_or_fail");
    }, why);
}
