#pragma once
// The page's side of the web platform: functions of the JavaScript bridges in js/, linked in as
// Emscripten libraries. Texts are UTF-8; a returned char* is the caller's to free.
extern "C" {
// canvas.js
void hamsterCanvasInit();
int hamsterCanvasWidth();
int hamsterCanvasHeight();
int hamsterCanvasTakeLost();
// 1 when the last frame drew the whole canvas with every picture it asked for (none was still on
// its way).
int hamsterCanvasFrameWhole();
// Fetches the pictures no first screen shows, when the page is idle.
void hamsterCanvasFetchLater();
void hamsterCanvasSafeInsets(int* topRightBottomLeft);
int hamsterPictureLoad(const char* path);
int hamsterTextMeasure(const char* text, int size, int bold);
int hamsterTextLineHeight(int size, int bold);
int hamsterTextRender(const char* text, int size, int bold, float r, float g, float b, float a, int* widthHeight);
void hamsterTextureRelease(int id);
void hamsterFrameBegin(int x0, int y0, int x1, int y1);
void hamsterFrameViewport(int x0, int y0, int x1, int y1);
void hamsterFrameClear(int x0, int y0, int x1, int y1, float r, float g, float b, float a);
void hamsterFrameDraw(int id, float x, float y, float w, float h, float angle, int flipX, int flipY, float r, float g,
                      float b, float a);
void hamsterFrameFill(float x, float y, float w, float h, float r, float g, float b, float a);
void hamsterFrameCircle(float x, float y, float radius, float r, float g, float b, float a);
int hamsterFrameSavePng(const char* path, int x, int y, int width, int height);
int hamsterClipboardSet(const char* text);
// input.js
void hamsterInputInit();
char* hamsterInputTake();
void hamsterInputText(int on);
void hamsterInputTextArea(float x, float y, float width, float height);
// audio.js
int hamsterAudioLoad(const char* path);
int hamsterAudioPlay(int clip, float volume, int loop);
void hamsterAudioVolume(int channel, float volume);
void hamsterAudioStop(int channel);
// browser.js
// A line for the page's console: kConsoleLine, kConsoleFrameLine (written in an animation frame) or
// kConsoleError.
enum { kConsoleLine = 0, kConsoleFrameLine = 1, kConsoleError = 2 };
void hamsterConsoleLine(int kind, const char* text);
double hamsterClockNowMs();
int hamsterClockOffsetAt(double utcMs);
int hamsterZoneKnown(const char* zone);
int hamsterZoneOffsetAt(const char* zone, double utcMs);
char* hamsterBrowserLanguages();
char* hamsterBrowserQuery(const char* name);
char* hamsterStorageLoad(const char* prefix);
char* hamsterStorageSet(const char* key, const char* value);
// Empty files at these paths (one a line) under the folder, and the folders they are in.
void hamsterFilesMark(const char* folder, const char* paths);
}
