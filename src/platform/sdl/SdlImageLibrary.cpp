#include "platform/sdl/SdlImageLibrary.h"

#include "platform/desktop/SharedLibrary.h"

const SdlImageLibrary* SdlImageLibrary::load(std::string& why) {
    // Only the window's thread loads pictures; the table lives as long as the process.
    static std::string problem;
    static const SdlImageLibrary* table = [] () -> const SdlImageLibrary* {
        static SharedLibrary library(kSoname);
        static SdlImageLibrary t;
        library.find(t.init, "IMG_Init");
        library.find(t.quit, "IMG_Quit");
        library.find(t.loadFile, "IMG_Load");
        library.find(t.loadSizedSvg, "IMG_LoadSizedSVG_RW");
        library.find(t.savePng, "IMG_SavePNG");
        if (!library.usable()) {
            problem = library.error();
            return nullptr;
        }
        return &t;
    }();
    why = problem;
    return table;
}
