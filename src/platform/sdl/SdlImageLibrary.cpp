/*
 * Binds each function pointer of the table to a library symbol by name, so a pointer's declared
 * type and the name looked up must stay matched.
 */
#include "platform/sdl/SdlImageLibrary.h"

#include "platform/desktop/SharedLibrary.h"

const SdlImageLibrary* SdlImageLibrary::load(std::string& why) {
    return loadTableOnce<SdlImageLibrary>(kSoname, [](SharedLibrary& library, SdlImageLibrary& t) {
        library.find(t.init, "IMG_Init");
        library.find(t.quit, "IMG_Quit");
        library.find(t.loadFile, "IMG_Load");
        library.find(t.loadSizedSvg, "IMG_LoadSizedSVG_RW");
        library.find(t.savePng, "IMG_SavePNG");
    }, why);
}
