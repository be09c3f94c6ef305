#pragma once
#include <hb-subset.h>

#include <string>

// The functions of harfbuzz-subset that FontSubset calls, looked up when a light copy of a face
// must first be written rather than linked: that happens once per font, so every later launch
// never maps the library.
struct HarfbuzzSubsetLibrary {
    static constexpr const char* kSoname = "libharfbuzz-subset.so.0";

    // Loaded once per process; null with the reason in why when it cannot be loaded or lacks a function.
    static const HarfbuzzSubsetLibrary* load(std::string& why);

    decltype(&hb_subset_input_create_or_fail) inputCreate = nullptr;
    decltype(&hb_subset_input_destroy) inputDestroy = nullptr;
    decltype(&hb_subset_input_unicode_set) inputUnicodeSet = nullptr;
    decltype(&hb_subset_input_set_flags) inputSetFlags = nullptr;
    decltype(&hb_subset_or_fail) subset = nullptr;
};
